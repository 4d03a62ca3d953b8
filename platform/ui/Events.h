#pragma once
// Events: procedures bound to an object. An event value has an identity of code and
// receiver, so a handler can be saved, compared, put back and called later, as the forms
// do when they put a check in front of a control's own handler. Values are cheap to copy.
//
//   btnOk->OnClick = Bind(this, &TfrmMain::btnOkClick);   // code = the method, receiver = this
//   TNotifyEvent saved = edName->OnExit;                 // keep it ...
//   edName->OnExit = saved;                              // ... and put it back
//   if (saved.Assigned()) saved(edName);                 // call it later
//
// A handler whose receiver (a toolkit object) has been destroyed reads as unassigned and
// calling it does nothing, as a signal whose receiver is gone is disconnected. A lambda
// makes a handler too; each lambda conversion gets a code identity of its own.
// TMethod is the same value with its parameter types erased, for property access by name.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/ui/Object.h"
#include "platform/ui/Types.h"

namespace krp {

namespace detail {

// What makes two handlers "the same": the code (a method, or a lambda's own number) and
// the receiver.
struct MethodCode {
  std::type_index Type = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> Bytes{};
  std::uint64_t LambdaId = 0;
  friend bool operator==(const MethodCode& a, const MethodCode& b) {
    return a.Type == b.Type && a.Bytes == b.Bytes && a.LambdaId == b.LambdaId;
  }
};

std::uint64_t NextLambdaId();

struct ClosureBase {
  explicit ClosureBase(const std::type_info& signature) : Signature(signature) {}
  virtual ~ClosureBase() = default;
  std::type_index Signature;
  MethodCode Code;
  const void* Receiver = nullptr;
  std::weak_ptr<const void> Life;
  bool Watched = false;
  bool Alive() const { return !Watched || !Life.expired(); }
};

template <class... A>
struct Closure : ClosureBase {
  Closure() : ClosureBase(typeid(void(A...))) {}
  virtual void Call(A... args) const { Fn(std::forward<A>(args)...); }
  std::function<void(A...)> Fn;
};

// A method bound to its object calls it directly: every control binds a few methods as it
// is made, and a std::function holding the pair would be one more allocation each.
template <class C, class B, class... A>
struct MethodClosure : Closure<A...> {
  MethodClosure(C* receiver, void (B::*method)(A...)) : Object(receiver), Method(method) {}
  void Call(A... args) const override { (Object->*Method)(std::forward<A>(args)...); }
  C* Object;
  void (B::*Method)(A...);
};

template <class C>
void WatchReceiver(ClosureBase& closure, const C* receiver) {
  closure.Receiver = static_cast<const void*>(receiver);
  if constexpr (std::is_base_of_v<TObject, C>) {
    if (receiver != nullptr) {
      closure.Life = receiver->LifeToken();
      closure.Watched = true;
    }
  }
}

}  // namespace detail

// What identifies a handler's code (a method, or a lambda's own number); comparable.
using TMethodCode = detail::MethodCode;

// An event value with its parameter types erased: code, receiver and the callable.
class TMethod {
 public:
  TMethod() = default;
  bool Assigned() const { return closure_ != nullptr && closure_->Alive(); }
  // The receiver (the object the handler is bound to), or null.
  const void* Data() const { return Assigned() ? closure_->Receiver : nullptr; }
  // The code; unassigned handlers have an empty code.
  TMethodCode Code() const { return Assigned() ? closure_->Code : TMethodCode(); }
  // The parameter list the handler takes, e.g. typeid(void(TObject*)).
  std::type_index Signature() const {
    return closure_ ? closure_->Signature : std::type_index(typeid(void));
  }
  // Same code and same receiver; two unassigned values are equal.
  friend bool operator==(const TMethod& a, const TMethod& b) {
    if (!a.Assigned() || !b.Assigned()) return a.Assigned() == b.Assigned();
    return a.closure_->Code == b.closure_->Code && a.closure_->Receiver == b.closure_->Receiver;
  }

 private:
  template <class...>
  friend class TEvent;
  explicit TMethod(std::shared_ptr<const detail::ClosureBase> closure)
      : closure_(std::move(closure)) {}
  std::shared_ptr<const detail::ClosureBase> closure_;
};

template <class... A>
class TEvent {
 public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}

  // A method of an object: code = the method, receiver = the object.
  template <class C, class B>
  requires std::is_base_of_v<B, C> TEvent(C* receiver, void (B::*method)(A...)) {
    auto closure = std::make_shared<detail::MethodClosure<C, B, A...>>(receiver, method);
    static_assert(sizeof(method) <= sizeof(closure->Code.Bytes));
    closure->Code.Type = typeid(method);
    std::memcpy(closure->Code.Bytes.data(), &method, sizeof(method));
    detail::WatchReceiver(*closure, receiver);
    closure_ = std::move(closure);
  }

  // Any callable; receiver, when given, is the object the handler belongs to (it makes the
  // handler unassigned once that object is destroyed).
  template <class F, class C = TObject>
  requires(std::is_invocable_v<F&, A...> && !std::is_same_v<std::decay_t<F>, TEvent> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
      TEvent(F&& fn, const C* receiver = nullptr) {
    auto closure = std::make_shared<detail::Closure<A...>>();
    closure->Code.LambdaId = detail::NextLambdaId();
    detail::WatchReceiver(*closure, receiver);
    closure->Fn = std::forward<F>(fn);
    closure_ = std::move(closure);
  }

  bool Assigned() const { return closure_ != nullptr && closure_->Alive(); }
  explicit operator bool() const { return Assigned(); }
  const void* Receiver() const { return Assigned() ? closure_->Receiver : nullptr; }

  // Calls the handler; does nothing when it is unassigned. The handler stays alive for
  // the whole call even when it replaces or destroys the event it was called through.
  void operator()(A... args) const {
    std::shared_ptr<const detail::Closure<A...>> closure = closure_;
    if (closure && closure->Alive()) closure->Call(std::forward<A>(args)...);
  }

  TMethod ToMethod() const { return Assigned() ? TMethod(closure_) : TMethod(); }
  // The typed event of a method value; nullopt when the method takes other parameters.
  // An unassigned method gives an unassigned event.
  static std::optional<TEvent> FromMethod(const TMethod& method) {
    if (!method.Assigned()) return TEvent();
    if (method.Signature() != std::type_index(typeid(void(A...)))) return std::nullopt;
    TEvent event;
    event.closure_ = std::static_pointer_cast<const detail::Closure<A...>>(method.closure_);
    return event;
  }

  friend bool operator==(const TEvent& a, const TEvent& b) { return a.ToMethod() == b.ToMethod(); }
  friend bool operator==(const TEvent& a, std::nullptr_t) { return !a.Assigned(); }

 private:
  std::shared_ptr<const detail::Closure<A...>> closure_;
};

// Binds a method to its object with the parameter types taken from the method:
//   OnExit = Bind(this, &TfrmMain::edNameExit);
template <class C, class B, class... A>
requires std::is_base_of_v<B, C> TEvent<A...> Bind(C* receiver, void (B::*method)(A...)) {
  return TEvent<A...>(receiver, method);
}

// The common event types.
using TNotifyEvent = TEvent<TObject*>;
using TKeyEvent = TEvent<TObject*, Word&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;
using TTabChangingEvent = TEvent<TObject*, bool&>;
// A replaceable window procedure (see TControl::WindowProc).
using TWndMethod = TEvent<TMessage&>;

}  // namespace krp
