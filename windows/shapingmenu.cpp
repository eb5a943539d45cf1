/*
 * Builds the checkable items of the shaping menus, sets them from the options file and turns their
 * state back into a road::Shaping. The two constant tables tie each item to its caption and stored
 * name, and an entry's index is also its action's index. A user's click runs changed() or
 * chineseChosen(), which store the choice, write the options file and hand the new steps to a
 * callback. The Chinese conversion is loaded when it is chosen, because loading can fail, and is
 * kept in chinese_ for shaping() to pass on.
 */
#include "windows/shapingmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include <string_view>

namespace quillamy::windows {

namespace {

struct Mode
{
    conversion::Translations translations;
    const char16_t *caption;
    std::string_view name; // as the options file stores it, and as lrc2txt names it
};

// An entry's index is also that of its action in modes_, so both arrays must change together. The
// first entry is the default when no known name is stored.
constexpr std::array<Mode, 4> modes {{
    {conversion::Translations::keep, u"保留原样", "keep"},
    {conversion::Translations::original, u"只要原文", "original"},
    {conversion::Translations::translation, u"只要译文", "translation"},
    {conversion::Translations::both, u"原文和译文", "both"},
}};

struct Script
{
    const char16_t *caption;
    std::string_view conversion; // OpenCC's name, as lrc2txt --chinese takes it; empty for none
};

// Entry 0 must stay the one without a conversion: the constructor and chineseChosen() both fall
// back to index 0 when a load fails.
constexpr std::array<Script, 5> scripts {{
    {u"不转换", ""},
    {u"简体→繁体", "s2t"},
    // Taiwan's forms with its vocabulary (软件 → 軟體), as readers there write.
    {u"简体→台湾正体", "s2twp"},
    {u"简体→香港繁体", "s2hk"},
    {u"繁体→简体", "t2s"},
}};

constexpr std::string_view translationOption = "translation";
constexpr std::string_view dropCreditsOption = "dropCredits";
constexpr std::string_view chineseOption = "chinese";
constexpr std::string_view fixTagsOption = "fixTags";

} // namespace

ShapingMenu::ShapingMenu(const std::filesystem::path &settingsDirectory, QWidget *parent)
    : QObject(parent),
      options_(settingsDirectory),
      translationMenu_(new QMenu(QStringLiteral("译文"), parent)),
      dropCredits_(new QAction(QStringLiteral("去掉作词作曲行"), parent)),
      chineseMenu_(new QMenu(QStringLiteral("简繁"), parent)),
      fixTags_(new QAction(QStringLiteral("修正常见的时间标记错误"), parent))
{
    options_.read();
    const std::optional<std::string> stored = options_.text(translationOption);
    translationMenu_->setObjectName(QStringLiteral("translationMenu"));
    // An action group is exclusive by default, so checking one mode unchecks the others.
    auto *group = new QActionGroup(translationMenu_);
    for (std::size_t k = 0; k < modes.size(); ++k) {
        QAction *action = translationMenu_->addAction(QString::fromUtf16(modes[k].caption));
        action->setCheckable(true);
        // With nothing stored the first mode is checked; with "both" stored only the fourth is; an
        // unknown name checks none here.
        action->setChecked(stored ? *stored == modes[k].name : k == 0);
        group->addAction(action);
        // The handlers listen to triggered, which setChecked() does not emit, so restoring the
        // stored state neither writes the file nor calls back.
        connect(action, &QAction::triggered, this, [this] { changed(); });
        modes_[k] = action;
    }
    // A value that names no mode leaves the default.
    if (group->checkedAction() == nullptr)
        modes_[0]->setChecked(true);
    dropCredits_->setObjectName(QStringLiteral("dropCredits"));
    dropCredits_->setCheckable(true);
    dropCredits_->setChecked(options_.flag(dropCreditsOption).value_or(false));
    connect(dropCredits_, &QAction::triggered, this, [this] { changed(); });
    fixTags_->setObjectName(QStringLiteral("fixTags"));
    fixTags_->setCheckable(true);
    fixTags_->setChecked(options_.flag(fixTagsOption).value_or(false));
    connect(fixTags_, &QAction::triggered, this, [this] { changed(); });

    chineseMenu_->setObjectName(QStringLiteral("chineseMenu"));
    auto *scriptGroup = new QActionGroup(chineseMenu_);
    const std::string storedScript = options_.text(chineseOption).value_or(std::string());
    // Stays 0 when nothing is stored or the stored name matches no entry.
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        QAction *action = chineseMenu_->addAction(QString::fromUtf16(scripts[k].caption));
        action->setCheckable(true);
        scriptGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, k] { chineseChosen(k); });
        scripts_[k] = action;
        if (!scripts[k].conversion.empty() && storedScript == scripts[k].conversion)
            chosen = k;
    }
    // A stored conversion that cannot be had now (its data gone) leaves the result as it is.
    if (chosen != 0 && !loadChinese(chosen, nullptr))
        chosen = 0;
    scripts_[chosen]->setChecked(true);
}

// Changes chinese_ only on success. After a failure the earlier conversion is still there, and the
// caller decides what becomes of it.
bool ShapingMenu::loadChinese(std::size_t k, std::string *reason)
{
    if (scripts[k].conversion.empty()) {
        chinese_.reset();
        return true;
    }
    files::Outcome<std::shared_ptr<const road::ChineseConversion>> loaded =
        road::ChineseConversion::load(scripts[k].conversion);
    if (!loaded) {
        if (reason != nullptr)
            *reason = loaded.error().reason;
        return false;
    }
    chinese_ = std::move(*loaded);
    return true;
}

void ShapingMenu::chineseChosen(std::size_t k)
{
    std::string reason;
    if (!loadChinese(k, &reason)) {
        // The failed choice is undone in full: no conversion, the first item checked, and k = 0 so
        // that the empty name is what gets stored below.
        chinese_.reset();
        scripts_[0]->setChecked(true);
        k = 0;
        if (onChineseFailed)
            onChineseFailed(reason);
    }
    options_.setText(chineseOption, scripts[k].conversion);
    (void)options_.write();
    // Called after a failure too, following onChineseFailed, so that the result drops the
    // conversion it had before.
    if (onChineseChanged)
        onChineseChanged(shaping());
}

road::Shaping ShapingMenu::shaping() const
{
    road::Shaping shaping;
    for (std::size_t k = 0; k < modes.size(); ++k) {
        // The group is exclusive, so one mode at most matches.
        if (modes_[k]->isChecked())
            shaping.translations = modes[k].translations;
    }
    shaping.dropCredits = dropCredits_->isChecked();
    // Taken from the loaded conversion and not from the checked item, so the steps hold only what
    // could be had.
    shaping.chinese = chinese_;
    shaping.fixTags = fixTags_->isChecked();
    return shaping;
}

void ShapingMenu::changed()
{
    for (std::size_t k = 0; k < modes.size(); ++k) {
        if (modes_[k]->isChecked())
            options_.setText(translationOption, modes[k].name);
    }
    // The "简繁" choice is not touched here; chineseChosen() stores that one.
    options_.setFlag(dropCreditsOption, dropCredits_->isChecked());
    options_.setFlag(fixTagsOption, fixTags_->isChecked());
    // The choice holds for this session whether or not it could be stored: a lost options file
    // only costs the choice at the next start.
    (void)options_.write();
    if (onChanged)
        onChanged(shaping());
}

} // namespace quillamy::windows
