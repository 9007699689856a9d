// CHorizontalLayoutUI: a container that places its children left to right.
//
// Flow children (not floating, visible) get their fixed width, or share the
// width left over when they have none; their fixed height, or the full
// height. `childpadding` pixels separate them; `childalign` (left, center,
// right) places the row when it is narrower than the layout, `childvalign`
// (top, vcenter, bottom) each child when it is lower. Floating children are
// placed at their `pos` relative to the layout's top-left corner (or by the
// anchor of a relative `float`), on top of the flow. Children are painted in
// order and clipped to the layout.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

enum class ChildAlign { kStart, kCenter, kEnd };

class CHorizontalLayoutUI : public CControlUI {
 public:
  CHorizontalLayoutUI();
  ~CHorizontalLayoutUI() override;
  std::wstring GetClass() const override;
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

  int GetCount() const override;
  CControlUI* GetItemAt(int index) const override;
  bool Add(CControlUI* child) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
  CControlUI* FindControl(const std::wstring& name) override;
  CControlUI* FindControlAt(int x, int y, bool clickable_only) override;

  void SetPos(const UiRect& rect) override;
  void DoPaint(Canvas& canvas, const UiRect& clip) override;

 private:
  UiRect PlaceFloating(const CControlUI& child) const;

  std::vector<std::unique_ptr<CControlUI>> children_;
  int child_padding_ = 0;
  ChildAlign child_align_ = ChildAlign::kStart;
  ChildAlign child_valign_ = ChildAlign::kStart;
};

}  // namespace toolkit
