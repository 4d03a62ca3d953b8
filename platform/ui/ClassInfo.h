#pragma once
// Class information: a class's name, its ancestor and its published properties, declared
// once per class where the class is defined and inherited by its subclasses. Property
// access by name (lib/PropertyAccess.h) and the "is a" tests by class name are built on it.
//
// In the header:                         In the .cpp:
//   class TEdit : public TCustomEdit {     KRP_DEFINE_COMPONENT(TEdit, [](auto& p) {
//     KRP_CLASS(TEdit, TCustomEdit)          p.Text("Text", &TEdit::Text, &TEdit::SetText);
//     ...                                    p.Event("OnChange", &TEdit::OnChange);
//   };                                     })
//
// Property kinds: text, ordinal (integers, Booleans, enumerations, sets as bit masks,
// colours), event (a TMethod) and object (a TObject the property holds or links to).
// A property declared without a setter is read-only. Names are matched without regard
// to case; a subclass may publish a property again under the same name.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/Events.h"
#include "platform/ui/Object.h"

namespace krp {

class TComponent;

enum class TPropKind { Text, Ordinal, Event, Object };

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Text;
  // The declared type of text, ordinal and event properties: "AnsiString", "Integer",
  // "Boolean", "TColor", "TAlign", "TNotifyEvent" ...
  std::string DeclaredType;
  // Object properties: the class of the value (looked up when asked, since two classes
  // may publish each other).
  const TClassInfo& (*ObjectClassOf)() = nullptr;
  const TClassInfo* ObjectClass() const;
  // The published type: DeclaredType, or the name of the object property's class.
  std::string TypeName() const;
  // Event properties: the parameter list of the handler.
  std::type_index EventSignature = typeid(void);

  std::function<AnsiString(const TObject&)> GetText;
  std::function<void(TObject&, const AnsiString&)> SetText;
  std::function<int(const TObject&)> GetOrdinal;
  std::function<void(TObject&, int)> SetOrdinal;
  std::function<TMethod(const TObject&)> GetEvent;
  // False when the handler takes other parameters than the event's (nothing is changed).
  std::function<bool(TObject&, const TMethod&)> SetEvent;
  std::function<TObject*(const TObject&)> GetObject;
  std::function<void(TObject&, TObject*)> SetObject;

  bool ReadOnly() const { return !SetText && !SetOrdinal && !SetEvent && !SetObject; }
};

class TClassInfo {
 public:
  // Creates a component of the class owned by owner (null: held by the application).
  using Factory = TComponent& (*)(TComponent* owner);

  TClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> properties,
             Factory factory = nullptr);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo& other) const;
  bool InheritsFrom(std::string_view className) const;

  // The property of this name in this class or its nearest ancestor that publishes it.
  const TPropInfo* FindProperty(std::string_view name) const;
  // Every property the class publishes, its own and inherited ones, each name once.
  std::vector<const TPropInfo*> Properties() const;
  const std::vector<TPropInfo>& OwnProperties() const { return properties_; }

  // Null for classes that cannot be created without arguments (or are abstract).
  Factory CreateInstance() const { return factory_; }

  // Every class whose information has been built, in the order they were built.
  static const std::vector<const TClassInfo*>& Registered();
  static const TClassInfo* Find(std::string_view className);

  // Builds a class's information from a publishing function (see the top of this file).
  template <class C, class Publish>
  static std::vector<TPropInfo> Collect(Publish&& publish);

 private:
  std::string name_;
  const TClassInfo* parent_;
  std::vector<TPropInfo> properties_;
  Factory factory_;
};

namespace detail {

template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {};

template <class T>
int OrdinalToInt(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? 1 : 0;
  } else if constexpr (IsTSet<T>::value) {
    return static_cast<int>(value.ToInt());
  } else {
    return static_cast<int>(value);
  }
}

template <class T>
T IntToOrdinal(int value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value != 0;
  } else if constexpr (IsTSet<T>::value) {
    return T::FromInt(static_cast<std::uint32_t>(value));
  } else {
    return static_cast<T>(value);
  }
}

template <class E>
struct EventTraits;
template <class... A>
struct EventTraits<TEvent<A...>> {
  static std::type_index Signature() { return typeid(void(A...)); }
};

}  // namespace detail

// Fills a class's property table; see the top of this file.
template <class C>
class TPropertyPublisher {
 public:
  explicit TPropertyPublisher(std::vector<TPropInfo>& out) : out_(out) {}

  // A text property: get returns text (by value or reference), set takes it.
  template <class G, class S = std::nullptr_t>
  void Text(std::string name, G get, S set = nullptr) {
    TPropInfo& p = Add(std::move(name), TPropKind::Text, "AnsiString");
    p.GetText = [get](const TObject& o) {
      return AnsiString(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.SetText = [set](TObject& o, const AnsiString& v) {
        std::invoke(set, static_cast<C&>(o), v);
      };
    }
  }

  // An ordinal property (integer, Boolean, enumeration, set, colour), read and written as int.
  template <class G, class S = std::nullptr_t>
  void Ordinal(std::string name, std::string typeName, G get, S set = nullptr) {
    using T = std::decay_t<std::invoke_result_t<G, const C&>>;
    TPropInfo& p = Add(std::move(name), TPropKind::Ordinal, std::move(typeName));
    p.GetOrdinal = [get](const TObject& o) {
      return detail::OrdinalToInt<T>(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.SetOrdinal = [set](TObject& o, int v) {
        std::invoke(set, static_cast<C&>(o), detail::IntToOrdinal<T>(v));
      };
    }
  }
  template <class G, class S = std::nullptr_t>
  void Boolean(std::string name, G get, S set = nullptr) {
    Ordinal(std::move(name), "Boolean", get, set);
  }
  template <class G, class S = std::nullptr_t>
  void Integer(std::string name, G get, S set = nullptr) {
    Ordinal(std::move(name), "Integer", get, set);
  }

  // An event held in a public field of the class (or of an ancestor).
  template <class E, class B>
  requires std::is_base_of_v<B, C>
  void Event(std::string name, E B::*field) {
    TPropInfo& p = Add(std::move(name), TPropKind::Event, EventTypeName<E>());
    p.EventSignature = detail::EventTraits<E>::Signature();
    p.GetEvent = [field](const TObject& o) { return (static_cast<const C&>(o).*field).ToMethod(); };
    p.SetEvent = [field](TObject& o, const TMethod& m) {
      std::optional<E> typed = E::FromMethod(m);
      if (!typed) return false;
      static_cast<C&>(o).*field = std::move(*typed);
      return true;
    };
  }
  // A read-only event: get returns the typed event value.
  template <class G>
  void EventReadOnly(std::string name, G get) {
    using E = std::decay_t<std::invoke_result_t<G, const C&>>;
    TPropInfo& p = Add(std::move(name), TPropKind::Event, EventTypeName<E>());
    p.EventSignature = detail::EventTraits<E>::Signature();
    p.GetEvent = [get](const TObject& o) {
      return std::invoke(get, static_cast<const C&>(o)).ToMethod();
    };
  }

  // An object property. get returns a pointer or reference to the value (its class is the
  // property's type); set, when given, takes a pointer (null allowed: a link) or a const
  // reference (a value that is copied in; writing null then does nothing).
  template <class G, class S = std::nullptr_t>
  void Object(std::string name, G get, S set = nullptr) {
    using R = std::invoke_result_t<G, const C&>;
    using V = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<R>>>;
    TPropInfo& p = Add(std::move(name), TPropKind::Object, std::string());
    p.ObjectClassOf = &V::StaticClassInfo;
    p.GetObject = [get](const TObject& o) -> TObject* {
      if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>) {
        return const_cast<V*>(std::invoke(get, static_cast<const C&>(o)));
      } else {
        return const_cast<V*>(&std::invoke(get, static_cast<const C&>(o)));
      }
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.SetObject = [set](TObject& o, TObject* v) {
        V* typed = dynamic_cast<V*>(v);
        if (v != nullptr && typed == nullptr) return;
        if constexpr (std::is_invocable_v<S, C&, V*>) {
          std::invoke(set, static_cast<C&>(o), typed);
        } else {
          if (typed != nullptr) std::invoke(set, static_cast<C&>(o), static_cast<const V&>(*typed));
        }
      };
    }
  }

 private:
  TPropInfo& Add(std::string name, TPropKind kind, std::string typeName) {
    TPropInfo& p = out_.emplace_back();
    p.Name = std::move(name);
    p.Kind = kind;
    p.DeclaredType = std::move(typeName);
    return p;
  }
  template <class E>
  static std::string EventTypeName();
  std::vector<TPropInfo>& out_;
};

std::string EventTypeNameOf(std::type_index signature);

template <class C>
template <class E>
std::string TPropertyPublisher<C>::EventTypeName() {
  return EventTypeNameOf(detail::EventTraits<E>::Signature());
}

template <class C, class Publish>
std::vector<TPropInfo> TClassInfo::Collect(Publish&& publish) {
  std::vector<TPropInfo> properties;
  TPropertyPublisher<C> publisher(properties);
  publish(publisher);
  return properties;
}

// Registers an event type name for readable property tables ("TNotifyEvent" ...).
void RegisterEventTypeName(std::type_index signature, std::string name);

}  // namespace krp

#define KRP_UI_CONCAT_INNER(a, b) a##b
#define KRP_UI_CONCAT(a, b) KRP_UI_CONCAT_INNER(a, b)

// Defines Class::StaticClassInfo with the properties the publishing function declares, and
// registers the class when the library is loaded. For classes that are not components, or
// components that cannot be created without arguments.
#define KRP_DEFINE_CLASS(Class, ...)                                                             \
  const ::krp::TClassInfo& Class::StaticClassInfo() {                                            \
    static const ::krp::TClassInfo info(#Class, &Class::inherited::StaticClassInfo(),            \
                                        ::krp::TClassInfo::Collect<Class>(__VA_ARGS__));         \
    return info;                                                                                 \
  }                                                                                              \
  [[maybe_unused]] static const ::krp::TClassInfo& KRP_UI_CONCAT(krp_class_info_, __COUNTER__) = \
      Class::StaticClassInfo();

// As KRP_DEFINE_CLASS, for components that can be created with no arguments: the class
// information can also create an instance (the property walk of the tests uses it).
// Needs platform/ui/Component.h.
#define KRP_DEFINE_COMPONENT(Class, ...)                                                         \
  const ::krp::TClassInfo& Class::StaticClassInfo() {                                            \
    static const ::krp::TClassInfo info(#Class, &Class::inherited::StaticClassInfo(),            \
                                        ::krp::TClassInfo::Collect<Class>(__VA_ARGS__),          \
                                        &::krp::CreateAsComponent<Class>);                       \
    return info;                                                                                 \
  }                                                                                              \
  [[maybe_unused]] static const ::krp::TClassInfo& KRP_UI_CONCAT(krp_class_info_, __COUNTER__) = \
      Class::StaticClassInfo();
