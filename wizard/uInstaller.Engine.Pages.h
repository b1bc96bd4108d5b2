// The wizard's page model: the page base classes, the construction protocol (controls
// first, then every text from the page's own section of the language file) and the
// ordered page list with its navigation rules. Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.h"
#include "ZEL.UI.Controls.h"
#include "uInstaller.Engine.Classes.h"

class TZELCheckBox;
class TZELRadioBox;
class TZELLabel;

// A page of the wizard: a self-painting control without owner, invisible until it first
// becomes current. Its component name is its class name without the prefix "TInstaller"
// (TInstallerPageWelcome is named PageWelcome); that name is its language file section.
class TInstallerCustomPage : public TZELControl {
public:
  TInstallerCustomPage();
  ~TInstallerCustomPage() override;

  // The second half of the virtual constructor, run by the page's class reference right
  // after the object exists: sets the class and component names, then DoConstruct.
  void Construct(const std::u16string& AClassName);
  // The name of the class reference that made the page: which page it is.
  const std::u16string& ClassName() const noexcept { return FClassName; }

  const std::u16string& Title() const noexcept { return FTitle; }
  const std::u16string& Description() const noexcept { return FDescription; }

  virtual int32_t GetProgress() { return 0; }
  virtual bool CanBack() { return true; }
  virtual bool CanNext() { return true; }
  virtual bool CanShow() { return true; }
  // Runs every time the page becomes current, before it is shown.
  virtual void Prepare() {}
  // Whether the page covers the main window's header and step strip as well; the
  // full-screen pages (welcome, finish) answer true.
  virtual bool FullScreen() const { return false; }

  // Tells the window that CanNext or CanBack may have changed (engine event 5, data 0).
  void StateChanged();

protected:
  virtual void DoConstruct() {}
  // The page's whole client area is white before its controls draw.
  void Paint(HDC ADC) override;

  std::u16string FDescription;
  std::u16string FTitle;

private:
  std::u16string FClassName;
};

// A page built by the common protocol: CreateControls, then LoadTexts.
class TInstallerPage : public TInstallerCustomPage {
public:
  // Frees the controls made by AddControl.
  ~TInstallerPage() override;

  // The value of AKey in the page's section after string expansion; empty when missing.
  std::u16string LoadPageString(const std::u16string& AKey) const;

protected:
  void DoConstruct() override;
  // Each page creates its controls here, calling the inherited one first.
  virtual void CreateControls() {}
  // Title, description, then the caption pass over the owned components (labels and the
  // button family with a non-empty component name get LoadPageString(name)). Overrides call
  // the inherited one first.
  virtual void LoadTexts();

  // Bounds are (left, top, width, height) relative to the page.
  template <typename T>
  T& AddControl(const TZELRect& ABounds, const std::u16string& AName) {
    T* control = new T(this);  // owned by the page
    PlaceControl(*control, ABounds, AName);
    return *control;
  }
  TZELCheckBox& AddCheckBox(const TZELRect& ABounds, const std::u16string& AName,
                            std::function<void(TZELControl&)> AOnClick);
  TZELRadioBox& AddRadioBox(const TZELRect& ABounds, const std::u16string& AName,
                            std::function<void(TZELControl&)> AOnClick);
  // Transparent; with word wrap the text is aligned to the top.
  TZELLabel& AddLabel(const TZELRect& ABounds, const std::u16string& AName, bool AWordWrap);
  // A label without word wrap in "Segoe UI Semibold", 11 points.
  TZELLabel& AddHeading(const TZELRect& ABounds, const std::u16string& AName);

private:
  void PlaceControl(TZELControl& AControl, const TZELRect& ABounds, const std::u16string& AName);

  std::vector<std::unique_ptr<TZELControl>> FAddedControls;  // the toolkit's owners free nothing
};

// Makes the class reference of a page class: constructs T, then runs Construct with the
// class name, so the whole construction protocol runs for every page.
template <typename T>
TInstallerPageClass PageClassOf(std::u16string AClassName) {
  return {AClassName, [AClassName] {
            std::unique_ptr<TInstallerCustomPage> page(new T());
            page->Construct(AClassName);
            return page;
          }};
}

// The ordered pages of a run; owns them. Next and Prev skip pages whose CanShow is false,
// asked afresh at every step.
class TInstallerWizardPageList : public TInstallerPageList {
public:
  void Add(const TInstallerPageClass& APageClass) override;
  int32_t Count() const noexcept { return FPages.Count(); }
  TInstallerCustomPage* GetItem(int32_t AIndex) const { return FPages.GetItem(AIndex); }
  TInstallerCustomPage* First() const;
  TInstallerCustomPage* Last() const;
  TInstallerCustomPage* Next(TInstallerCustomPage* APage) const;
  TInstallerCustomPage* Prev(TInstallerCustomPage* APage) const;
  bool CanNext(TInstallerCustomPage* APage) const;
  bool CanPrev(TInstallerCustomPage* APage) const;
  // Position by identity; -1 for a page not in the list.
  int32_t IndexOf(TInstallerCustomPage* APage) const;

private:
  TZELObjectList<TInstallerCustomPage> FPages;
};
