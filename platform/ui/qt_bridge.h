#pragma once
// Private to the UI layer: conversions between our types and Qt's. Never
// included from outside platform/ui.
#include <QString>
#include <string>

namespace ui::detail {

inline QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace ui::detail
