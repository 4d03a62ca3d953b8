#pragma once
// Window messages: the record a window procedure receives, the message numbers the toolkit
// and its users exchange, virtual-key codes and dialog codes. The WM_ numbers are the
// window system's; the CM_ numbers are this toolkit's own notifications between controls.
#include <cstdint>

namespace krp {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A window handle: 0 is no window.
using HWND = std::uintptr_t;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Window-system messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// The first message number an application may define for itself.
constexpr UINT WM_USER = 0x0400;

// The toolkit's notifications (sent with Perform between controls and their forms).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 1;
constexpr UINT CM_DEACTIVATE = CM_BASE + 2;
// A key that may be a dialog key (Tab, arrows, Enter, Escape); WParam the key, LParam the key data.
constexpr UINT CM_DIALOGKEY = CM_BASE + 3;
// An accelerator character; WParam the character.
constexpr UINT CM_DIALOGCHAR = CM_BASE + 4;
// Sent to a form after the focus moved; LParam carries the newly focused control.
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 5;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 6;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 7;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 8;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 9;
constexpr UINT CM_COLORCHANGED = CM_BASE + 10;
constexpr UINT CM_FONTCHANGED = CM_BASE + 11;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 12;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 13;
constexpr UINT CM_ENTER = CM_BASE + 14;
constexpr UINT CM_EXIT = CM_BASE + 15;
constexpr UINT CM_RELEASE = CM_BASE + 16;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 17;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 18;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 19;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 20;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 21;
constexpr UINT CM_MOUSEENTER = CM_BASE + 22;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 23;
constexpr UINT CM_CHILDKEY = CM_BASE + 24;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 25;
// Key messages as the focused control sees them before the ordinary key message.
constexpr UINT CN_KEYDOWN = CM_BASE + 0x100;
constexpr UINT CN_KEYUP = CM_BASE + 0x101;
constexpr UINT CN_CHAR = CM_BASE + 0x102;
constexpr UINT CN_SYSCHAR = CM_BASE + 0x106;

// Virtual-key codes.
constexpr std::uint16_t VK_LBUTTON = 0x01;
constexpr std::uint16_t VK_RBUTTON = 0x02;
constexpr std::uint16_t VK_CANCEL = 0x03;
constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_TAB = 0x09;
constexpr std::uint16_t VK_RETURN = 0x0D;
constexpr std::uint16_t VK_SHIFT = 0x10;
constexpr std::uint16_t VK_CONTROL = 0x11;
constexpr std::uint16_t VK_MENU = 0x12;
constexpr std::uint16_t VK_ESCAPE = 0x1B;
constexpr std::uint16_t VK_SPACE = 0x20;
constexpr std::uint16_t VK_PRIOR = 0x21;
constexpr std::uint16_t VK_NEXT = 0x22;
constexpr std::uint16_t VK_END = 0x23;
constexpr std::uint16_t VK_HOME = 0x24;
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_EXECUTE = 0x2B;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_NUMPAD0 = 0x60;
constexpr std::uint16_t VK_NUMPAD9 = 0x69;
constexpr std::uint16_t VK_MULTIPLY = 0x6A;
constexpr std::uint16_t VK_ADD = 0x6B;
constexpr std::uint16_t VK_SUBTRACT = 0x6D;
constexpr std::uint16_t VK_DECIMAL = 0x6E;
constexpr std::uint16_t VK_DIVIDE = 0x6F;
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::uint16_t VK_F2 = 0x71;
constexpr std::uint16_t VK_F3 = 0x72;
constexpr std::uint16_t VK_F4 = 0x73;
constexpr std::uint16_t VK_F5 = 0x74;
constexpr std::uint16_t VK_F6 = 0x75;
constexpr std::uint16_t VK_F7 = 0x76;
constexpr std::uint16_t VK_F8 = 0x77;
constexpr std::uint16_t VK_F9 = 0x78;
constexpr std::uint16_t VK_F10 = 0x79;
constexpr std::uint16_t VK_F11 = 0x7A;
constexpr std::uint16_t VK_F12 = 0x7B;
// Letters and digits are their upper-case character codes ('A' = 0x41, '0' = 0x30).

// What a control answers to WM_GETDLGCODE: which keys it handles itself instead of the
// form treating them as dialog keys.
constexpr unsigned DLGC_WANTARROWS = 0x0001;
constexpr unsigned DLGC_WANTTAB = 0x0002;
constexpr unsigned DLGC_WANTALLKEYS = 0x0004;
constexpr unsigned DLGC_HASSETSEL = 0x0008;
constexpr unsigned DLGC_DEFPUSHBUTTON = 0x0010;
constexpr unsigned DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr unsigned DLGC_RADIOBUTTON = 0x0040;
constexpr unsigned DLGC_WANTCHARS = 0x0080;
constexpr unsigned DLGC_STATIC = 0x0100;
constexpr unsigned DLGC_BUTTON = 0x2000;

// Mouse positions travel in LParam: x in the low word, y in the high word, both signed.
constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(low))) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr int LParamX(LPARAM value) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}
constexpr int LParamY(LPARAM value) {
  return static_cast<std::int16_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF);
}
// The WParam of mouse messages: the buttons and modifiers held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
// Key data of key messages: bit 29 is set while Alt is held.
constexpr LPARAM KF_ALTDOWN_BIT = LPARAM{1} << 29;

}  // namespace krp
