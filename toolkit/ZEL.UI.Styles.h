// ZEL.UI.Styles: style sources, which hold one style of each kind, and the process-wide
// default style source made from the RCDATA resource "ZELDEFAULTSKIN" (the default skin,
// a stored component description of a TZELStyleSource named RootStyle). Controls include
// this header for the style classes too. Windows only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Styles.Core.h"
#include "ZEL.UI.Styles.Description.h"
#include "ZEL.UI.Styles.Kinds.h"

class TZELStyleSource : public IZELStyleOwner, private IZELStyleSourceListener {
public:
  TZELStyleSource();
  ~TZELStyleSource() override;
  TZELStyleSource(const TZELStyleSource&) = delete;
  TZELStyleSource& operator=(const TZELStyleSource&) = delete;

  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AValue) { FName = AValue; }

  TZELStyle& StyleByKind(TZELStyleKind AKind);
  TZELStyleBevel& StyleBevel() { return FStyleBevel; }
  TZELStyleButton& StyleButton() { return FStyleButton; }
  TZELStyleCategory& StyleCategory() { return FStyleCategory; }
  TZELStyleCheckBox& StyleCheckBox() { return FStyleCheckBox; }
  TZELStyleContent& StyleContent() { return FStyleContent; }
  TZELStyleEditor& StyleEditor() { return FStyleEditor; }
  TZELStyleEditorButton& StyleEditorButton() { return FStyleEditorButton; }
  TZELStyleEditorButtonSearchCancel& StyleEditorButtonSearchCancel() { return FStyleEditorButtonSearchCancel; }
  TZELStyleEditorButtonSpin& StyleEditorButtonSpin() { return FStyleEditorButtonSpin; }
  TZELStyleHint& StyleHint() { return FStyleHint; }
  TZELStyleLabel& StyleLabel() { return FStyleLabel; }
  TZELStyleMenu& StylePopup() { return FStylePopup; }
  TZELStyleProgress& StyleProgress() { return FStyleProgress; }
  TZELStyleProgressBox& StyleProgressBox() { return FStyleProgressBox; }
  TZELStyleRadioBox& StyleRadioBox() { return FStyleRadioBox; }
  TZELStyleScrollBox& StyleScrollBox() { return FStyleScrollBox; }
  TZELStyleSlider& StyleSlider() { return FStyleSlider; }
  TZELStyleTabControl& StyleTabControl() { return FStyleTabControl; }
  TZELStyleTreeList& StyleTreeList() { return FStyleTreeList; }

  // A further source this one follows: its changes are passed on to this one's listeners.
  TZELStyleSource* StyleSource() const noexcept { return FStyleSource; }
  void SetStyleSource(TZELStyleSource* AValue);

  void ListenerAdd(IZELStyleSourceListener* AListener);
  void ListenerRemove(IZELStyleSourceListener* AListener);
  // Changes inside an update reach the listeners once, at its end.
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate();

  // Sets the styles from a component description of a TZELStyleSource. A property that no
  // style kind has, or a value of the wrong type, raises EZELStyleException naming it.
  void LoadFromDescription(const TZELComponentDescription& ADescription);
  void LoadFromStream(TStream& AStream);
  void LoadFromResource(HINSTANCE AInstance, const std::u16string& AName);

  // IZELStyleOwner: a style of this source changed.
  void StyleChanged(TZELStyle& AStyle) override;

private:
  void Notify();
  void StyleSourceChanged(TZELStyleSource& ASource) override;
  void StyleSourceFreed(TZELStyleSource& ASource) override;
  void LoadProperty(const TZELComponentProperty& AProperty);

  std::u16string FName;
  std::vector<IZELStyleSourceListener*> FListeners;
  TZELStyleBevel FStyleBevel{this};
  TZELStyleButton FStyleButton{this};
  TZELStyleCategory FStyleCategory{this};
  TZELStyleCheckBox FStyleCheckBox{this};
  TZELStyleContent FStyleContent{this};
  TZELStyleEditor FStyleEditor{this};
  TZELStyleEditorButton FStyleEditorButton{this};
  TZELStyleEditorButtonSearchCancel FStyleEditorButtonSearchCancel{this};
  TZELStyleEditorButtonSpin FStyleEditorButtonSpin{this};
  TZELStyleHint FStyleHint{this};
  TZELStyleLabel FStyleLabel{this};
  TZELStyleMenu FStylePopup{this};
  TZELStyleProgress FStyleProgress{this};
  TZELStyleProgressBox FStyleProgressBox{this};
  TZELStyleRadioBox FStyleRadioBox{this};
  TZELStyleScrollBox FStyleScrollBox{this};
  TZELStyleSlider FStyleSlider{this};
  TZELStyleSource* FStyleSource = nullptr;
  TZELStyleTabControl FStyleTabControl{this};
  TZELStyleTreeList FStyleTreeList{this};
  int32_t FUpdateCount = 0;
  bool FHasChanges = false;
};

// The process-wide default style source: made on first request from the resource
// "ZELDEFAULTSKIN" of the program's module, kept until the process ends. Raises
// EZELStyleException when the resource is missing or damaged.
TZELStyleSource& ZELDefaultStyleSource();
