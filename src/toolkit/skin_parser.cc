/*
 * Turns skin XML into a control tree, fonts and window attributes for a paint manager. The tree is
 * built first, recursively and held by unique_ptr, because it is the part that can fail; the
 * manager is changed only once a complete root exists. Ownership of the tree then passes to the
 * manager.
 */
#include "toolkit/skin_parser.h"

#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "platform/utf8.h"
#include "toolkit/attribute_parse.h"
#include "toolkit/control.h"
#include "toolkit/control_factory.h"
#include "toolkit/paint_manager.h"

namespace toolkit {
namespace {

// pugixml gives an empty string, not null, for a missing attribute, so lookups can be passed in
// directly.
std::wstring Wide(const char* utf8) { return platform::DecodeUtf8(utf8); }

// The type test drops comments and text between elements. The three named elements are skipped at
// any depth instead of failing as unknown classes.
bool IsControlElement(const pugi::xml_node& node) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), "Font") != 0 &&
         std::strcmp(node.name(), "Default") != 0 && std::strcmp(node.name(), "Image") != 0;
}

// Creates the control for `node` and its children; null on an unknown class.
std::unique_ptr<CControlUI> BuildControl(const pugi::xml_node& node) {
  std::unique_ptr<CControlUI> control(
      CControlFactory::GetInstance().CreateControl(Wide(node.name())));
  if (!control) return nullptr;
  // Results are ignored, so an attribute the control refuses does not reject the skin.
  for (const pugi::xml_attribute& attr : node.attributes()) {
    control->SetAttribute(Wide(attr.name()), Wide(attr.value()));
  }
  for (const pugi::xml_node& child : node.children()) {
    if (!IsControlElement(child)) continue;
    std::unique_ptr<CControlUI> built = BuildControl(child);
    // Returning frees `control` with the children it has taken so far, and the null travels up to
    // ParseSkin.
    if (!built) return nullptr;
    // Children of plain controls are dropped: only containers hold any.
    if (control->Add(built.get())) built.release();
  }
  return control;
}

bool ParseFont(const pugi::xml_node& node, int* id, FontSpec* font, bool* is_default) {
  if (!ParseInt(Wide(node.attribute("id").value()), id)) return false;
  font->face = Wide(node.attribute("name").value());
  // Only the id is required; an unreadable size falls back to 12.
  if (!ParseInt(Wide(node.attribute("size").value()), &font->size)) font->size = 12;
  font->bold = node.attribute("bold").as_bool();
  font->italic = node.attribute("italic").as_bool();
  font->underline = node.attribute("underline").as_bool();
  *is_default = node.attribute("default").as_bool();
  return true;
}

WindowAttributes ParseWindowAttributes(const pugi::xml_node& window) {
  WindowAttributes attr;
  ParseRect(Wide(window.attribute("caption").value()), &attr.caption);
  UiRect size;
  // The rectangle parser is reused for a pair: "920,496" arrives as left 920 and top 496.
  if (ParseRect(Wide(window.attribute("size").value()), &size, true)) {
    attr.width = size.left;
    attr.height = size.top;
  }
  attr.show_shadow = window.attribute("showshadow").as_bool();
  attr.shadow_image = Wide(window.attribute("shadowimage").value());
  ParseInt(Wide(window.attribute("shadowsize").value()), &attr.shadow_size);
  ParseRect(Wide(window.attribute("shadowcorner").value()), &attr.shadow_corner, true);
  return attr;
}

}  // namespace

bool ParseSkin(const std::string& xml_utf8, CPaintManagerUI* manager) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml_utf8.data(), xml_utf8.size())) return false;
  pugi::xml_node window = doc.child("Window");
  if (!window) return false;

  std::unique_ptr<CControlUI> root;
  // The first control element becomes the root, and later ones are not looked at.
  for (const pugi::xml_node& node : window.children()) {
    if (!IsControlElement(node)) continue;
    root = BuildControl(node);
    if (!root) return false;
    break;
  }
  if (!root) return false;

  manager->SetWindowAttributes(ParseWindowAttributes(window));
  // Clears the fonts of an earlier skin, whose ids could otherwise remain beside the new ones.
  manager->ClearFonts();
  for (const pugi::xml_node& node : window.children("Font")) {
    int id;
    FontSpec font;
    bool is_default;
    if (ParseFont(node, &id, &font, &is_default)) manager->AddFont(id, font, is_default);
  }
  manager->SetRoot(std::move(root));
  return true;
}

}  // namespace toolkit
