#pragma once
// Every text the program shows, in one place (UTF-8).

namespace capzelt::texts {

inline constexpr char kAppTitle[] = "Capzelt by Morvane";
inline constexpr char kAlreadyRunning[] = "Capzelt已有实例在运行了！";
inline constexpr char kErrorCaption[] = "错误";
inline constexpr char kNoticeCaption[] = "提示";

inline constexpr char kFullScreenHotKeyFailed[] = "注册全屏截图热键失败！";
inline constexpr char kActiveHotKeyFailed[] = "注册活动窗口截图热键失败！";
inline constexpr char kRectHotKeyFailed[] = "注册区域截图热键失败！";

inline constexpr char kFullScreenSaveFailed[] = "Capzelt在捕获全屏图像并保存过程中出错！";

}  // namespace capzelt::texts
