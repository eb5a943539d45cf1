#pragma once

// Qt's own texts (the buttons and titles of the standard dialogs) in Simplified Chinese, like the
// rest of the interface.

class QObject;

namespace quillamy::desktop {

// Installs Qt's Simplified Chinese translation into the running application and makes Chinese
// the default locale, whatever the user's locale. False when the translation is not installed;
// Qt's texts then stay English.
bool installQtTranslation(QObject *owner);

} // namespace quillamy::desktop
