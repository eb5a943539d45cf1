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

constexpr std::array<Mode, 4> modes {{
    {conversion::Translations::keep, u"保留原样", "keep"},
    {conversion::Translations::original, u"只要原文", "original"},
    {conversion::Translations::translation, u"只要译文", "translation"},
    {conversion::Translations::both, u"原文和译文", "both"},
}};

constexpr std::string_view translationOption = "translation";
constexpr std::string_view dropCreditsOption = "dropCredits";

} // namespace

ShapingMenu::ShapingMenu(const std::filesystem::path &settingsDirectory, QWidget *parent)
    : QObject(parent),
      options_(settingsDirectory),
      translationMenu_(new QMenu(QStringLiteral("译文"), parent)),
      dropCredits_(new QAction(QStringLiteral("去掉作词作曲行"), parent))
{
    options_.read();
    const std::optional<std::string> stored = options_.text(translationOption);
    translationMenu_->setObjectName(QStringLiteral("translationMenu"));
    auto *group = new QActionGroup(translationMenu_);
    for (std::size_t k = 0; k < modes.size(); ++k) {
        QAction *action = translationMenu_->addAction(QString::fromUtf16(modes[k].caption));
        action->setCheckable(true);
        action->setChecked(stored ? *stored == modes[k].name : k == 0);
        group->addAction(action);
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
}

road::Shaping ShapingMenu::shaping() const
{
    road::Shaping shaping;
    for (std::size_t k = 0; k < modes.size(); ++k) {
        if (modes_[k]->isChecked())
            shaping.translations = modes[k].translations;
    }
    shaping.dropCredits = dropCredits_->isChecked();
    return shaping;
}

void ShapingMenu::changed()
{
    for (std::size_t k = 0; k < modes.size(); ++k) {
        if (modes_[k]->isChecked())
            options_.setText(translationOption, modes[k].name);
    }
    options_.setFlag(dropCreditsOption, dropCredits_->isChecked());
    // The choice holds for this session whether or not it could be stored: a lost options file
    // only costs the choice at the next start.
    (void)options_.write();
    if (onChanged)
        onChanged(shaping());
}

} // namespace quillamy::windows
