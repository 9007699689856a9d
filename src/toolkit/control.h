// CControlUI: the base of every control of a skinned window.
//
// A control has a name, a text, a visibility, a place (in its parent's flow or
// floating at `pos`), fixed sizes and the painting attributes of the skin.
// Attributes are set by name and value text exactly as the skin writes them
// (SetAttribute), so a window can change any of them at run time.
//
// Threads: controls belong to the window thread; no call is thread-safe.
// Ownership: a container owns its children; the paint manager owns the root.
// Changes that move or resize controls mark the window for a new layout;
// every change asks the window to repaint.
#pragma once

#include <string>
#include <vector>

#include "toolkit/image_description.h"
#include "toolkit/ui_types.h"

namespace toolkit {

class Canvas;
class CPaintManagerUI;

// Control states used when painting.
enum ControlState : unsigned {
  kStateNormal = 0,
  kStateHot = 1u << 0,     // the pointer is over the control
  kStatePushed = 1u << 1,  // pressed and the pointer still over it
};

// How a floating control is anchored: each edge at a fraction of the parent's
// size (the relative form of `float`, e.g. "0,0,0.0,1.0").
struct FloatAnchor {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The class name ("Control", "Label", ...), for GetInterface-style checks.
  virtual std::wstring GetClass() const;

  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  // The text; painted through the language table (a text that is a key shows
  // its translation).
  const std::wstring& GetText() const { return text_; }
  virtual void SetText(const std::wstring& text);

  const std::wstring& GetToolTip() const { return tooltip_; }
  void SetToolTip(const std::wstring& tooltip) { tooltip_ = tooltip; }

  // Visibility of the control itself; a control inside a hidden parent is
  // not shown either (IsVisibleOnScreen).
  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsVisibleOnScreen() const;

  // Adds the files of the pictures the control paints in its present state
  // (a window decodes them ahead of its first frame).
  virtual void CollectShownImages(std::vector<std::wstring>* files) const;

  // Fixed sizes in pixels; 0 means "from the layout". Setting one re-lays the
  // window out.
  int GetFixedWidth() const { return fixed_width_; }
  int GetFixedHeight() const { return fixed_height_; }
  void SetFixedWidth(int width);
  void SetFixedHeight(int height);

  // Floating: placed at `pos` relative to the parent's top-left corner instead
  // of in the flow; with an anchor, relative to the parent's size.
  bool IsFloat() const { return float_; }
  void SetFloat(bool is_float);
  bool HasFloatAnchor() const { return has_anchor_; }
  const FloatAnchor& GetFloatAnchor() const { return anchor_; }
  // "pos": left, top, right, bottom; sets the offset and both fixed sizes.
  void SetFixedXY(int x, int y);
  int GetFixedX() const { return fixed_x_; }
  int GetFixedY() const { return fixed_y_; }

  // Sets an attribute by its skin name and value text ("bkcolor",
  // "#FF818181"). Unknown names are ignored. Returns false for a known
  // attribute whose value does not parse (nothing changes then).
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);

  // Whether a press on the control is taken by it (buttons) rather than
  // falling through to the window (a press on a label in the caption band
  // drags the window).
  virtual bool IsClickable() const { return false; }
  bool WantsHandCursor() const { return hand_cursor_; }
  // Place in the keyboard's focus order ("tabindex"): controls with an index
  // come first, lowest first, then the others in document order; 0: none.
  int GetTabIndex() const { return tab_index_; }

  // The place in client coordinates from the last layout.
  const UiRect& GetPos() const { return rect_; }
  // Places the control (and its children) at `rect`; called by the layout.
  virtual void SetPos(const UiRect& rect);

  // Child access for containers; plain controls have none.
  virtual int GetCount() const { return 0; }
  virtual CControlUI* GetItemAt(int) const { return nullptr; }
  // Adds a child, taking ownership; false for controls that hold none.
  virtual bool Add(CControlUI* child);

  CControlUI* GetParent() const { return parent_; }
  void SetParent(CControlUI* parent) { parent_ = parent; }
  CPaintManagerUI* GetManager() const { return manager_; }
  // Attaches this control and its children to a paint manager.
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);

  // This control or a descendant with that name; null when none.
  virtual CControlUI* FindControl(const std::wstring& name);

  // The topmost visible control at (x, y) in this subtree whose
  // IsClickable() is `clickable_only` or any control when false; null if none.
  virtual CControlUI* FindControlAt(int x, int y, bool clickable_only);

  unsigned GetState() const { return state_; }
  void SetState(unsigned state);

  // Paints the control and its children on `canvas` (client coordinates),
  // when any of it lies inside `clip`.
  virtual void DoPaint(Canvas& canvas, const UiRect& clip);

 protected:
  // The paint steps, in order.
  virtual void PaintBkColor(Canvas& canvas);
  virtual void PaintBkImage(Canvas& canvas);
  virtual void PaintStatusImage(Canvas& canvas);
  virtual void PaintText(Canvas& canvas);
  virtual void PaintBorder(Canvas& canvas);

  // Draws an image description ("file='id' source='...' dest='...'") into
  // this control's rectangle.
  void DrawImage(Canvas& canvas, const ImageDescription& image);

  // Tells the manager the window must be laid out / repainted again.
  void NeedParentUpdate();
  void Invalidate();

  // Clips `canvas` to the control's rounded rectangle when borderround is set.
  void ClipToRoundRect(Canvas& canvas);

  std::wstring name_;
  std::wstring text_;
  std::wstring tooltip_;
  bool visible_ = true;
  bool float_ = false;
  bool has_anchor_ = false;
  FloatAnchor anchor_;
  int fixed_x_ = 0;
  int fixed_y_ = 0;
  int fixed_width_ = 0;
  int fixed_height_ = 0;
  bool hand_cursor_ = false;
  int tab_index_ = 0;

  unsigned bk_color_ = 0;
  unsigned bk_color2_ = 0;
  bool gradient_horizontal_ = false;
  ImageDescription bk_image_;
  UiRect border_size_;
  unsigned border_color_ = 0;
  int border_round_x_ = 0;
  int border_round_y_ = 0;

  UiRect rect_;
  unsigned state_ = kStateNormal;
  CControlUI* parent_ = nullptr;
  CPaintManagerUI* manager_ = nullptr;
};

}  // namespace toolkit
