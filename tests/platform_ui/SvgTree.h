#pragma once
// Pictures read back for tests: an SVG document parsed by a real XML parser (expat) into a
// tree, with the places its texts end up at once every group's translation is applied.
#include <expat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace krp::testing {

struct SvgElement {
  std::string Name;
  std::map<std::string, std::string> Attributes;
  std::string Text;  // the character data directly inside
  SvgElement* Parent = nullptr;
  std::vector<std::unique_ptr<SvgElement>> Children;

  std::string Attr(const std::string& name) const {
    auto it = Attributes.find(name);
    return it == Attributes.end() ? std::string() : it->second;
  }
  double Number(const std::string& name) const { return std::atof(Attr(name).c_str()); }
  // The translation this element's own transform adds ("translate(x,y)"; none: 0, 0).
  void Translation(double& x, double& y) const {
    x = y = 0;
    std::string transform = Attr("transform");
    if (transform.rfind("translate(", 0) != 0) return;
    char* end = nullptr;
    x = std::strtod(transform.c_str() + 10, &end);
    if (end != nullptr && *end == ',') y = std::strtod(end + 1, nullptr);
  }
  // The origin of this element's user space in the document's (every translation above
  // it, its own included).
  void Origin(double& x, double& y) const {
    x = y = 0;
    for (const SvgElement* e = this; e != nullptr; e = e->Parent) {
      double dx = 0, dy = 0;
      e->Translation(dx, dy);
      x += dx;
      y += dy;
    }
  }
  // The nearest control group holding this element (itself included), or null.
  const SvgElement* Control() const {
    for (const SvgElement* e = this; e != nullptr; e = e->Parent)
      if (e->Name == "g" && e->Attr("class") == "control") return e;
    return nullptr;
  }
  template <class F>
  void Walk(F&& visit) const {
    visit(*this);
    for (const auto& child : Children) child->Walk(visit);
  }
};

// The document's root element, or null with the parser's message in error.
inline std::unique_ptr<SvgElement> ParseSvg(const std::string& text, std::string* error) {
  struct State {
    std::unique_ptr<SvgElement> Root;
    SvgElement* Current = nullptr;
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& s = *static_cast<State*>(data);
        auto element = std::make_unique<SvgElement>();
        element->Name = name;
        for (int i = 0; attributes[i] != nullptr; i += 2)
          element->Attributes[attributes[i]] = attributes[i + 1];
        element->Parent = s.Current;
        SvgElement* raw = element.get();
        if (s.Current == nullptr) {
          s.Root = std::move(element);
        } else {
          s.Current->Children.push_back(std::move(element));
        }
        s.Current = raw;
      },
      [](void* data, const XML_Char*) {
        auto& s = *static_cast<State*>(data);
        s.Current = s.Current->Parent;
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    auto& s = *static_cast<State*>(data);
    if (s.Current != nullptr) s.Current->Text.append(chars, static_cast<std::size_t>(length));
  });
  const bool parsed =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  if (!parsed && error != nullptr) {
    *error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
             std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return parsed ? std::move(state.Root) : nullptr;
}

// A text of the picture where it is drawn: its start and baseline in the document's
// coordinates, and the control group it belongs to.
struct PlacedText {
  std::string Text;
  double X = 0;
  double Y = 0;
  const SvgElement* Element = nullptr;
};

inline std::vector<PlacedText> PlacedTexts(const SvgElement& root) {
  std::vector<PlacedText> texts;
  root.Walk([&](const SvgElement& e) {
    if (e.Name != "text") return;
    double x = 0, y = 0;
    e.Origin(x, y);
    texts.push_back({e.Text, x + e.Number("x"), y + e.Number("y"), &e});
  });
  return texts;
}

}  // namespace krp::testing
