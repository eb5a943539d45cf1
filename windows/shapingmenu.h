#pragma once

// The shaping steps that the desktop program offers on the result pane's context menu: the
// submenu "译文" (which lines of a bilingual file the result holds) and the check item
// "去掉作词作曲行". A choice applies from the next conversion on, so that the result pane and the
// file written from it agree, and is remembered in the options file for the next start.

#include "output/optionsfile.h"
#include "road/shaping.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quillamy::windows {

class ShapingMenu : public QObject
{
public:
    // The menu's items for `parent`, set as the options file in `settingsDirectory` says.
    ShapingMenu(const std::filesystem::path &settingsDirectory, QWidget *parent);

    [[nodiscard]] QMenu *translationMenu() const { return translationMenu_; }
    [[nodiscard]] QAction *dropCreditsAction() const { return dropCredits_; }
    // The steps that the items choose.
    [[nodiscard]] road::Shaping shaping() const;

    // Called with the new steps after the user changed an item.
    std::function<void(const road::Shaping &)> onChanged;

private:
    void changed();

    output::OptionsFile options_;
    QMenu *translationMenu_;
    std::array<QAction *, 4> modes_ {}; // in the order of conversion::Translations
    QAction *dropCredits_;
};

} // namespace quillamy::windows
