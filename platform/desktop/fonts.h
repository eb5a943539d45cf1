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

} // namespace quillamy::desktop
