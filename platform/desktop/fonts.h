#pragma once

// The windows' fonts by the family names they were designed with. This platform rarely has those
// families, so each is given substitutes that Debian ships.

#include <QFont>
#include <QStringView>

namespace quillamy::desktop {

inline constexpr QStringView kaiti = u"楷体_GB2312";
inline constexpr QStringView heiti = u"黑体";
inline constexpr QStringView songti = u"宋体";

enum class Weight { normal, bold };

// The font of `family` at `points`, with the family's substitutes registered.
[[nodiscard]] QFont windowFont(QStringView family, qreal points, Weight weight = Weight::normal);

// The monospaced font that stands in for 宋体's letters, digits and signs where 宋体 is missing.
inline constexpr QStringView readableMono = u"DejaVu Sans Mono";
// The emoji font of Debian's fonts-noto-color-emoji, drawn in colour.
inline constexpr QStringView colourEmoji = u"Noto Color Emoji";

// The font of a pane of text in 宋体 at `points`: 宋体 itself where it is installed. Elsewhere its
// Chinese substitute's letters are hard to tell apart at small sizes ("l" from "1", "," from "."),
// so letters, digits and signs come from a monospaced font made for the screen, fully hinted, as
// 宋体's own are monospaced, then emoji from the colour emoji font where it is installed, and
// the rest from the substitute.
[[nodiscard]] QFont readableSongti(qreal points);

} // namespace quillamy::desktop
