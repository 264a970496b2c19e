#pragma once
// Stored font names (Chinese and Windows faces) resolved to installed
// families, and the application object that text drawing needs.
#include <string>
#include <string_view>

namespace gfx {

// "宋体", "SimSun", "黑体" and other Chinese faces give the CJK family;
// "MS Sans Serif", "Arial", "Tahoma" and the like the sans family; "Times New
// Roman" and other serif faces the serif family; "Courier New" the mono
// family. An installed family of the given name is used as it is.
std::string ResolveFontFamily(std::string_view stored_name);

// Text needs a GUI application object; this makes an offscreen one when the
// process has none yet. A program that makes its own application must do so
// before anything draws text. One that cannot start (its platform plug-in
// cannot be loaded, the process short of descriptors for its files) would
// have the toolkit abort the process: it is said on standard error instead,
// "无法启动绘图用的图形库（同时打开的文件太多）。", and the process ends with
// status 1, its private folder removed.
inline constexpr char kCannotStartGraphics[] = "无法启动绘图用的图形库";
inline constexpr char kNoPlatformPlugin[] = "它的平台插件无法加载";
void EnsureGuiApplication();

}  // namespace gfx
