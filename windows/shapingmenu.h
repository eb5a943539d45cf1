#pragma once

// The shaping steps that the desktop program offers on the result pane's context menu: the
// submenu "译文" (which lines of a bilingual file the result holds), the check item
// "去掉作词作曲行", and the submenu "简繁" (the Chinese script of the result); and on the preview's
// context menu the check item "修正常见的时间标记错误" (the time tags' plain mistakes repaired
// before the conversion). A choice of "简繁" applies at once, the others from the next conversion
// on; the file written is always what the result pane shows. Every choice is remembered in the
// options file for the next start.

#include "output/optionsfile.h"
#include "road/shaping.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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
    [[nodiscard]] QMenu *chineseMenu() const { return chineseMenu_; }
    [[nodiscard]] QAction *fixTagsAction() const { return fixTags_; }
    // The steps that the items choose.
    [[nodiscard]] road::Shaping shaping() const;

    // Called with the new steps after the user changed an item of "译文", the credit item or the
    // repair item.
    std::function<void(const road::Shaping &)> onChanged;
    // Called with the new steps after the user chose in "简繁", for the result to follow at once.
    std::function<void(const road::Shaping &)> onChineseChanged;
    // Called with the reason when the conversion chosen in "简繁" cannot be had (OpenCC's data
    // missing); the choice then falls back to "不转换".
    std::function<void(const std::string &reason)> onChineseFailed;

private:
    void changed();
    void chineseChosen(std::size_t k);
    // Loads the conversion of choice `k` of "简繁"; false when it cannot be had.
    bool loadChinese(std::size_t k, std::string *reason);

    output::OptionsFile options_;
    QMenu *translationMenu_;
    std::array<QAction *, 4> modes_ {}; // in the order of conversion::Translations
    QAction *dropCredits_;
    QMenu *chineseMenu_;
    std::array<QAction *, 5> scripts_ {};
    QAction *fixTags_;
    std::shared_ptr<const road::ChineseConversion> chinese_;
};

} // namespace quillamy::windows
