// An ordered table of the messages a window class handles. Each entry names
// what it matches and a member function that receives the message cracked
// into typed arguments; the first matching entry wins, as the order of the
// table is part of a window's behaviour.
//
//   static const fw::MessageTable<MainDialog> table = {
//       fw::on<MainDialog, WM_PAINT>(&MainDialog::OnPaint),
//       fw::onClicked(1000, &MainDialog::openFiles),
//       fw::onClickedRange(1006, 1011, &MainDialog::applyRadioChoice),
//       fw::onNotify(LVN_ITEMCHANGED, 1001, &MainDialog::listItemChanged),
//   };
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace fw {

// How the arguments of a window message reach its handler. The primary form
// passes them raw; the messages the program handles have typed forms below.
template <UINT Message>
struct Cracker {
  template <class T>
  static LRESULT call(T& self, LRESULT (T::*handler)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam) {
    return (self.*handler)(wParam, lParam);
  }
};

template <class T>
using VoidHandler = void (T::*)();

#define FW_CRACK_VOID(MSG)                                               \
  template <>                                                            \
  struct Cracker<MSG> {                                                  \
    template <class T>                                                   \
    static LRESULT call(T& self, void (T::*handler)(), WPARAM, LPARAM) { \
      (self.*handler)();                                                 \
      return 0;                                                          \
    }                                                                    \
  };
FW_CRACK_VOID(WM_PAINT)
FW_CRACK_VOID(WM_DESTROY)
#undef FW_CRACK_VOID

template <>
struct Cracker<WM_SYSCOMMAND> {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(UINT, LPARAM), WPARAM wParam, LPARAM lParam) {
    (self.*handler)(static_cast<UINT>(wParam), lParam);
    return 0;
  }
};

template <>
struct Cracker<WM_QUERYDRAGICON> {
  template <class T>
  static LRESULT call(T& self, HCURSOR (T::*handler)(), WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((self.*handler)());
  }
};

template <>
struct Cracker<WM_TIMER> {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(UINT_PTR), WPARAM wParam, LPARAM) {
    (self.*handler)(static_cast<UINT_PTR>(wParam));
    return 0;
  }
};

template <UINT Message>
struct MouseCracker {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(UINT, POINT), WPARAM wParam, LPARAM lParam) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    (self.*handler)(static_cast<UINT>(wParam), point);
    return 0;
  }
};
template <>
struct Cracker<WM_LBUTTONDOWN> : MouseCracker<WM_LBUTTONDOWN> {};
template <>
struct Cracker<WM_LBUTTONUP> : MouseCracker<WM_LBUTTONUP> {};

template <>
struct Cracker<WM_SETFOCUS> {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(HWND), WPARAM wParam, LPARAM) {
    (self.*handler)(reinterpret_cast<HWND>(wParam));
    return 0;
  }
};

template <>
struct Cracker<WM_SETTINGCHANGE> {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(UINT, const char*), WPARAM wParam, LPARAM lParam) {
    (self.*handler)(static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    return 0;
  }
};

template <>
struct Cracker<WM_MOUSEACTIVATE> {
  template <class T>
  static LRESULT call(T& self, int (T::*handler)(HWND, UINT, UINT), WPARAM wParam, LPARAM lParam) {
    return (self.*handler)(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
  }
};

template <>
struct Cracker<WM_SETFONT> {
  template <class T>
  static LRESULT call(T& self, LRESULT (T::*handler)(HFONT, BOOL), WPARAM wParam, LPARAM lParam) {
    return (self.*handler)(reinterpret_cast<HFONT>(wParam), static_cast<BOOL>(LOWORD(lParam)));
  }
};

template <>
struct Cracker<WM_GETFONT> {
  template <class T>
  static LRESULT call(T& self, HFONT (T::*handler)(), WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((self.*handler)());
  }
};

// The new DPI (the same along both axes) and the window rectangle, in screen
// coordinates, that the system suggests for it.
template <>
struct Cracker<0x02E0 /* WM_DPICHANGED */> {
  template <class T>
  static LRESULT call(T& self, void (T::*handler)(UINT, const RECT*), WPARAM wParam, LPARAM lParam) {
    (self.*handler)(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
    return 0;
  }
};

// One entry: what it matches, and how it calls its handler. `call` returns
// false when the handler declined the message (the search goes on).
template <class T>
struct MessageEntry {
  enum class Kind { Message, Command, Notify };
  Kind kind;
  UINT message;  // the window message (Message kind)
  UINT code;     // notification code (Command, Notify)
  UINT firstId;  // control id range (Command, Notify)
  UINT lastId;
  std::function<bool(T&, WPARAM, LPARAM, LRESULT*)> call;

  bool matches(UINT msg, WPARAM wParam, LPARAM lParam) const {
    switch (kind) {
      case Kind::Message:
        return msg == message;
      case Kind::Command: {
        if (msg != WM_COMMAND || HIWORD(wParam) != code) return false;
        UINT id = LOWORD(wParam);
        return id >= firstId && id <= lastId;
      }
      case Kind::Notify: {
        if (msg != WM_NOTIFY || !lParam) return false;
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code != code) return false;
        UINT_PTR id = header->idFrom;
        return id >= firstId && id <= lastId;
      }
    }
    return false;
  }
};

template <class T>
class MessageTable {
 public:
  MessageTable(std::initializer_list<MessageEntry<T>> entries) : entries_(entries) {}

  bool dispatch(T& self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
    for (const auto& entry : entries_) {
      if (entry.matches(message, wParam, lParam) && entry.call(self, wParam, lParam, result)) return true;
    }
    return false;
  }

 private:
  std::vector<MessageEntry<T>> entries_;
};

// A window message, cracked as Cracker<Message> says.
template <class T, UINT Message, class Handler>
MessageEntry<T> on(Handler handler) {
  return {MessageEntry<T>::Kind::Message,
          Message,
          0,
          0,
          0,
          [handler](T& self, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            *result = Cracker<Message>::call(self, handler, wParam, lParam);
            return true;
          }};
}

// A WM_COMMAND notification from one control.
template <class T>
MessageEntry<T> onCommand(UINT code, UINT id, void (T::*handler)()) {
  return {
      MessageEntry<T>::Kind::Command, WM_COMMAND, code, id, id, [handler](T& self, WPARAM, LPARAM, LRESULT* result) {
        (self.*handler)();
        *result = 0;
        return true;
      }};
}

template <class T>
MessageEntry<T> onClicked(UINT id, void (T::*handler)()) {
  return onCommand(BN_CLICKED, id, handler);
}

// BN_CLICKED from any control of an id range; the handler learns which.
template <class T>
MessageEntry<T> onClickedRange(UINT firstId, UINT lastId, void (T::*handler)(UINT)) {
  return {MessageEntry<T>::Kind::Command,
          WM_COMMAND,
          BN_CLICKED,
          firstId,
          lastId,
          [handler](T& self, WPARAM wParam, LPARAM, LRESULT* result) {
            (self.*handler)(LOWORD(wParam));
            *result = 0;
            return true;
          }};
}

// A WM_NOTIFY notification from one control.
template <class T>
MessageEntry<T> onNotify(UINT code, UINT id, void (T::*handler)(NMHDR*, LRESULT*)) {
  return {MessageEntry<T>::Kind::Notify,
          WM_NOTIFY,
          code,
          id,
          id,
          [handler](T& self, WPARAM, LPARAM lParam, LRESULT* result) {
            *result = 0;
            (self.*handler)(reinterpret_cast<NMHDR*>(lParam), result);
            return true;
          }};
}

// A WM_NOTIFY whose handler may decline it (returns FALSE): then the search
// goes on as if the entry were not there.
template <class T>
MessageEntry<T> onNotifyEx(UINT code, UINT id, BOOL (T::*handler)(UINT, NMHDR*, LRESULT*)) {
  return {MessageEntry<T>::Kind::Notify,
          WM_NOTIFY,
          code,
          id,
          id,
          [handler](T& self, WPARAM, LPARAM lParam, LRESULT* result) {
            NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
            return (self.*handler)(static_cast<UINT>(header->idFrom), header, result) != FALSE;
          }};
}

}  // namespace fw
