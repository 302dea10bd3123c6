#pragma once
// Every text the program shows, in one place (UTF-8, except the error box's text, which
// carries a file name in UTF-16), and the words for the outcomes the lower layers report.
#include <iterator>
#include <string>

#include "markup/toolbar.h"
#include "platform/desktop.h"
#include "platform/failure.h"

namespace capzelt::texts {

inline constexpr char kAppTitle[] = "Capzelt by Morvane";
inline constexpr char kAlreadyRunning[] = "Capzelt已有实例在运行了！";
inline constexpr char kErrorCaption[] = "错误";
inline constexpr char kNoticeCaption[] = "提示";

inline constexpr char kFullScreenHotKeyFailed[] = "注册全屏截图热键失败！";
inline constexpr char kActiveHotKeyFailed[] = "注册活动窗口截图热键失败！";
inline constexpr char kRectHotKeyFailed[] = "注册区域截图热键失败！";
inline constexpr char kLastRegionHotKeyFailed[] = "注册重复区域截图热键失败！";

inline constexpr char kFullScreenSaveFailed[] = "Capzelt在捕获全屏图像并保存过程中出错！";
inline constexpr char kActiveWindowSaveFailed[] = "Capzelt在捕获当前活动窗口图像并保存过程中出错！";
inline constexpr char kRegionSaveFailed[] = "Capzelt在捕获已选择区域图像并保存过程中出错！";
// The balloon after a picture was saved, when the settings ask for it: this and the file's name.
inline constexpr char kPictureSaved[] = "截图已保存：";
// The balloon when the clipboard stayed busy, so that nobody pastes an older picture unawares.
inline constexpr char kClipboardFailed[] = "Capzelt未能将截图复制到剪贴板！";
inline constexpr char kColourCopyFailed[] = "Capzelt未能将颜色复制到剪贴板！";

// The warning box for a hot key another program holds, and the balloon for a capture that
// could not be saved, in the order of platform::CaptureKind.
inline const char* HotKeyRefused(platform::CaptureKind capture) {
  static const char* const kTexts[] = {kFullScreenHotKeyFailed, kActiveHotKeyFailed, kRectHotKeyFailed,
                                       kLastRegionHotKeyFailed};
  return kTexts[int(capture)];
}
inline const char* CaptureFailed(platform::CaptureKind capture) {
  static const char* const kTexts[] = {kFullScreenSaveFailed, kActiveWindowSaveFailed, kRegionSaveFailed,
                                       kRegionSaveFailed};
  return kTexts[int(capture)];
}

// The standard error box's text (UTF-16: it may name a file; the English words are ASCII).
inline constexpr char kUnexpectedError[] = "Unexpected error";
inline std::wstring FailureText(const Failure& failure) {
  switch (failure.kind()) {
    case Failure::kOutOfResources: return L"Out of system resources";
    case Failure::kWindowNotCreated: return L"Error creating window";
    case Failure::kSettingsNotWritten: return L"Unable to write to " + failure.subject();
    case Failure::kLoginEntryNotWritten:
      return L"Unable to write to HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
             L"CurrentVersion\\Run";
    case Failure::kUnknownPicture: break;
  }
  return L"Unsupported screen picture format";
}

// The maker's web page: opened by the tray menu and named in the About text.
inline constexpr char kMakerWebPage[] = "https://capzelt.example/";

inline constexpr char kOverlayCaption[] = "区域截图@Capzelt";
// The editing toolbar's tooltips, each the button and its key, in the order of markup::Command.
inline constexpr const char* kToolbarTips[] = {
    "矩形 R", "椭圆 E", "箭头 A", "画笔 P", "荧光笔 M", "文字 T", "序号 N", "遮盖 B",
    "撤销 Ctrl+Z", "重做 Ctrl+Y", "取消 Esc", "钉在屏幕 Ctrl+T", "长截图 L", "提取文字 O",
    "复制 Ctrl+C", "保存 Enter"};
static_assert(std::size(kToolbarTips) == size_t(markup::Command::Count),
              "one tooltip per toolbar button");

// A pinned capture: its window's caption and its right-button menu (copy, save, read its text,
// close, close every pin).
inline constexpr char kPinCaption[] = "贴图@Capzelt";
inline constexpr const char* kPinMenu[] = {"复制", "保存", "提取文字", "关闭", "关闭所有贴图"};

// The window with the text read in a selection or a pin.
inline constexpr char kTextCaption[] = "提取文字@Capzelt";
inline constexpr char kTextCopy[] = "复制";
inline constexpr char kTextClose[] = "关闭";
inline constexpr char kTextReading[] = "正在识别…";
inline constexpr char kNoText[] = "未识别到文字";
inline constexpr char kTextClipboardFailed[] = "Capzelt未能将文字复制到剪贴板！";

// The long capture's panel: its caption, its buttons (auto-scroll, which reads "stop scrolling"
// while it runs; done; cancel) and its notices (scrolled too fast; the greatest height reached).
inline constexpr char kLongCaption[] = "长截图@Capzelt";
inline constexpr char kLongAutoScroll[] = "自动滚动";
inline constexpr char kLongStopScroll[] = "停止滚动";
inline constexpr char kLongDone[] = "完成";
inline constexpr char kLongCancel[] = "取消";
inline constexpr char kLongTooFast[] = "滚动过快";
inline constexpr char kLongFull[] = "已达最大长度";

// The settings window.
inline constexpr char kSettingsCaption[] = "设置@Capzelt";
inline constexpr char kSaveBox[] = "存储";
inline constexpr char kHotKeyBox[] = "快捷键";
inline constexpr char kOk[] = "确定";
inline constexpr char kCancel[] = "取消";
inline constexpr char kPathLabel[] = "存储路径：";
inline constexpr char kFormatLabel[] = "图片格式：";
inline constexpr char kNameLabel[] = "名称格式：";
inline constexpr char kFullScreenLabel[] = "全屏截图：";
inline constexpr char kActiveLabel[] = "窗口截图：";
inline constexpr char kRectLabel[] = "区域截图：";
inline constexpr char kFullScreenKey[] = "PrintScreen";
inline constexpr char kActiveKey[] = "Alt + PrintScreen";
inline constexpr const char* kFormats[] = {"JPG文件(*.jpg)", "BMP文件(*.bmp)", "PNG文件(*.png)"};
inline constexpr const char* kNameStyles[] = {"YYYY-MM-DD_HH-NN-SS", "Capzelt_<#>"};
inline constexpr char kCopyToClipboard[] = "同时复制到剪贴板";
inline constexpr char kBrowseTitle[] = "选择存储路径";
inline constexpr char kStartAtLogin[] = "开机时自动运行";
inline constexpr char kMonitorsLabel[] = "截图范围：";
// In the order of MonitorChoice.
inline constexpr const char* kMonitorChoices[] = {"主显示器", "鼠标所在的显示器", "所有显示器"};
inline constexpr char kNotifySaved[] = "保存后提示";
inline constexpr char kRegionBox[] = "区域截图";
inline constexpr char kMagnifier[] = "区域截图时显示放大镜";
inline constexpr char kEdit[] = "区域截图后编辑";
inline constexpr char kPickWindow[] = "区域截图时识别窗口";

// Capturing later, the last region again, commands from outside.
inline constexpr char kMenuDelay[] = "延时截图(&D)";
inline constexpr char kMenuCancelDelay[] = "取消延时截图(&D)";
inline constexpr char kMenuLastRegion[] = "重复上次区域(&L)";
inline constexpr char kSeconds[] = " 秒";  // after a number of seconds: "3 秒"
inline constexpr char kNoDelay[] = "无";
inline constexpr char kDelayLabel[] = "延时截图：";
inline constexpr char kLastRegionLabel[] = "重复区域：";
inline constexpr char kCursor[] = "截图包含鼠标指针";
inline constexpr char kCountDownCaption[] = "延时截图@Capzelt";  // never shown: no title bar
inline constexpr char kCommandHelp[] =
    "无法识别的参数。Capzelt可以这样启动：\r\n"
    "    Capzelt.exe /full        全屏截图\r\n"
    "    Capzelt.exe /window      窗口截图\r\n"
    "    Capzelt.exe /region      区域截图\r\n"
    "    Capzelt.exe /last        重复上次区域\r\n"
    "以上命令都可以加上 /delay N，在 N 秒后截图（N 为 0 到 30），例如：\r\n"
    "    Capzelt.exe /region /delay 5\r\n"
    "Capzelt已在运行时由它截图，否则先启动Capzelt再截图。";
inline std::string SecondsText(int seconds) {
  return seconds == 0 ? std::string(kNoDelay) : std::to_string(seconds) + kSeconds;
}

// The tray menu's items.
inline constexpr char kMenuFullScreen[] = "全屏截图(&P)";
inline constexpr char kMenuActiveWindow[] = "窗口截图(&W)";
inline constexpr char kMenuRegion[] = "区域截图(&R)";
inline constexpr char kMenuSettings[] = "软件设置(&S)";
inline constexpr char kMenuAbout[] = "关于&&帮助(&H)";
inline constexpr char kMenuMaker[] = "@Morvane(&Z)";
inline constexpr char kMenuExit[] = "退出(&E)";

inline constexpr char kAboutCaption[] = "关于";
inline constexpr char kAboutLines[] =  // followed by the web page line
    "Capzelt是一款简单的截图软件。\r\n"
    "包含含以下功能：\r\n"
    "    1.自动保存(可选路径)\r\n"
    "    2.全屏截图\r\n"
    "    3.活动窗口截图\r\n"
    "    4.区域截图功能\r\n"
    "    5.可保存为JPG、BMP、PNG格式\r\n"
    "    6.可选两种文件名样式\r\n"
    "默认快捷键：\r\n"
    "    1.全屏：PrintScreen\r\n"
    "    2.活动窗口：Alt+PrintScreen\r\n"
    "    3.区域：Ctrl+Alt+X(可自定义)\r\n"
    "使用提示：\r\n"
    "    1.推荐使用快捷键截取图像；\r\n"
    "    2.若您打算使用托盘菜单截取活动窗口，\r\n"
    "    请在点击之后迅速激活需要截取的窗口。\r\n";
inline std::string AboutText() {
  return std::string(kAboutLines) + "更新或反馈，请访问【" + kMakerWebPage + "】。";
}

}  // namespace capzelt::texts
