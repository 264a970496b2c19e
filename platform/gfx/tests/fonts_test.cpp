/*
 * Checks that font names as stored map to the expected substitute families, and that Qt can really
 * supply each one, so the test needs those fonts installed on the machine running it.
 */
#include "platform/gfx/fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

namespace gfx {
namespace {

TEST(Fonts, StoredNamesResolveToInstalledFamilies) {
  // Qt's font classes need a GUI application object, so this comes before any QFont is made.
  EnsureGuiApplication();
  struct Case {
    const char* stored;
    const char* family;
  };
  // An unknown name is expected to give the sans family, not an empty string or the name itself.
  const Case cases[] = {
      {"宋体", "WenQuanYi Micro Hei"},        {"黑体", "WenQuanYi Micro Hei"},
      {"楷体_GB2312", "WenQuanYi Micro Hei"}, {"SimSun", "WenQuanYi Micro Hei"},
      {"MS Sans Serif", "Liberation Sans"},   {"Arial", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},     {"No Such Face", "Liberation Sans"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    const std::string family = ResolveFontFamily(k.stored);
    EXPECT_EQ(family, k.family);
    // The family is really there, so text is not drawn in some fallback face.
    const QFont f(QString::fromStdString(family));
    // QFont keeps the name it was asked for; QFontInfo reports the family Qt matched, so a missing
    // font shows up here as a different name.
    EXPECT_EQ(QFontInfo(f).family().toStdString(), family);
  }
}

}  // namespace
}  // namespace gfx
