// The style objects: a style holds only the colours, fonts, margins and textures set on
// it, each under its index; every other value comes from the style of the same kind in
// the style source it follows (its own choice, its owner's, else the default skin). A
// style source's own styles follow nothing. Windows only (textures hold section bitmaps).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ZEL.Graphics.Colors.h"
#include "ZEL.Graphics.Fonts.h"
#include "ZEL.Graphics.SkinImage.h"
#include "ZEL.UI.Styles.Properties.h"

class TZELStyle;
class TZELStyleSource;

class EZELStyleException : public Exception {
public:
  using Exception::Exception;
};

// The frame states of buttons and boxes, and the parts of a button.
enum TZELButtonState : uint8_t { msbsNormal, msbsHover, msbsPressed, msbsDisabled, msbsActive };
enum TZELButtonPart : uint8_t { msbpButton, msbpDropMain, msbpDropRight };

// The frame a button, check box or radio box draws: kind x 5 + state, where kind is the
// button part or the check state (0 unchecked, 1 checked, 2 indeterminate).
constexpr int32_t ZELButtonFrameIndex(int32_t AKind, TZELButtonState AState) noexcept { return AKind * 5 + AState; }

// What owns a style: a control, or a style source.
class IZELStyleOwner {
public:
  virtual ~IZELStyleOwner() = default;
  // The style source the owner offers to its styles; nullptr for none.
  virtual TZELStyleSource* GetStyleSource() { return nullptr; }
  // The style changed (outside an update).
  virtual void StyleChanged(TZELStyle& /*AStyle*/) {}
};

// Told when a style source's skin data changes, and when the source goes.
class IZELStyleSourceListener {
public:
  virtual ~IZELStyleSourceListener() = default;
  virtual void StyleSourceChanged(TZELStyleSource& ASource) = 0;
  virtual void StyleSourceFreed(TZELStyleSource& /*ASource*/) {}
};

// Base of the entries of a style's maps: the index and the owning style.
class TZELStylePersistent {
public:
  TZELStylePersistent(TZELStyle& AOwner, int32_t AIndex) : FIndex(AIndex), FOwner(AOwner) {}
  virtual ~TZELStylePersistent() = default;
  TZELStylePersistent(const TZELStylePersistent&) = delete;
  TZELStylePersistent& operator=(const TZELStylePersistent&) = delete;
  int32_t Index() const noexcept { return FIndex; }
  TZELStyle& Owner() const noexcept { return FOwner; }

protected:
  void Changed();

private:
  int32_t FIndex;
  TZELStyle& FOwner;
};

// A picture of a style. In a style that follows a source it has none of its own until one
// is assigned or loaded, and draws the source's texture of the same index.
class TZELTexture : public TZELStylePersistent {
public:
  TZELTexture(TZELStyle& AOwner, int32_t AIndex);

  // The picture drawn: its own, else the followed texture's; nullptr for none.
  TZELSkinImage* Image() const;
  bool Overridden() const noexcept { return FHandle != nullptr; }
  // Makes the texture hold a copy of the picture, or the picture of a skin image stream.
  void Assign(const TZELCustomSkinImage& AImage);
  void LoadFromStream(TStream& AStream);
  // Drops its own picture: it follows the source again (a source's texture becomes empty).
  void Reset();
  void AssignTexture(const TZELTexture& ASource);

  // The picture's properties; an empty picture gives zero sizes and offsets.
  bool Empty() const;
  TZELSize FrameSize() const;
  TZELRect ContentOffsets() const;
  TZELRect Margins() const;
  bool HasAlpha() const;
  void Draw(HDC ADC, const TZELRect& ADest, int32_t AFrameIndex, uint8_t AAlpha = 255) const;

private:
  TZELSkinImage& OwnImage();

  std::unique_ptr<TZELSkinImage> FHandle;
};

class TZELMargins : public TZELStylePersistent {
public:
  using TZELStylePersistent::TZELStylePersistent;
  const TZELRect& Value() const noexcept { return FValue; }
  void SetValue(const TZELRect& AValue);
  // Set on this style (else the followed style's margins apply).
  bool Assigned() const noexcept { return FAssigned; }
  void Reset();

private:
  TZELRect FValue;
  bool FAssigned = false;
};

// Which values of a style font are set.
enum TZELFontAssignedValue : uint8_t {
  favColor = 1, favName = 2, favHeight = 4, favStyle = 8, favQuality = 16
};

class TZELStyleFont : public TZELStylePersistent {
public:
  using TZELStylePersistent::TZELStylePersistent;
  uint8_t AssignedValues() const noexcept { return FAssignedValues; }
  TZELColor Color() const noexcept { return FColor; }
  void SetColor(TZELColor AValue);
  int32_t Height() const noexcept { return FHeight; }
  void SetHeight(int32_t AValue);
  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AValue);
  TZELFontQuality Quality() const noexcept { return FQuality; }
  void SetQuality(TZELFontQuality AValue);
  TFontStyles Style() const noexcept { return FStyle; }
  void SetStyle(TFontStyles AValue);
  void Reset();
  void AssignFont(const TZELStyleFont& ASource);
  // Puts the values that are set into AFont.
  void ApplyTo(TZELFont& AFont) const;

private:
  void Set(uint8_t AFlag);

  uint8_t FAssignedValues = 0;
  TZELColor FColor = clBlack;
  int32_t FHeight = 0;
  std::u16string FName;
  TZELFontQuality FQuality = fqDefault;
  TFontStyles FStyle = 0;
};

class TZELStyle : private IZELStyleSourceListener {
public:
  explicit TZELStyle(IZELStyleOwner* AOwner = nullptr);
  ~TZELStyle() override;
  TZELStyle(const TZELStyle&) = delete;
  TZELStyle& operator=(const TZELStyle&) = delete;

  virtual TZELStyleKind Kind() const = 0;

  // Copies the source reference and all four maps, then one change step.
  void Assign(const TZELStyle& ASource);
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate();

  // The colour of AIndex: held here; else the marker clDefault for a style source's own
  // style; else the colour of the same index in the followed style.
  TZELColor GetColor(int32_t AIndex) const;
  // Stores the colour; clDefault removes it. Unchanged values change nothing.
  void SetColor(int32_t AIndex, TZELColor AValue);
  bool HoldsColor(int32_t AIndex) const { return FColors.contains(AIndex); }

  // Created on first access.
  TZELStyleFont& GetFont(int32_t AIndex);
  TZELMargins& GetMargins(int32_t AIndex);
  TZELTexture& GetTexture(int32_t AIndex);
  // The followed style's font values, then this style's, put into AFont.
  void ApplyFont(int32_t AIndex, TZELFont& AFont);
  // Margins set here, else the followed style's (zero for none).
  TZELRect ResolveMargins(int32_t AIndex);

  IZELStyleOwner* Owner() const noexcept { return FOwner; }
  bool IsSourceStyle() const;
  // The explicitly chosen source, or nullptr.
  TZELStyleSource* StyleSource() const noexcept { return FStyleSource; }
  void SetStyleSource(TZELStyleSource* AValue);
  // The source followed: the chosen one, else the owner's, else the default skin;
  // nullptr for a style source's own style.
  TZELStyleSource* ActualStyleSource() const;
  // The style of the same kind in the followed source; nullptr when there is none.
  TZELStyle* FollowedStyle() const;

  // A value property of the kind (the category's header alignment); false for an index
  // the kind does not have.
  virtual bool SetValueProperty(int32_t AIndex, const std::u16string& AIdent, const std::vector<std::u16string>& ASet);

  std::function<void(TZELStyle&)> OnChanged;

protected:
  void Changed();
  // Copies the kind's own fields (values) from a style of the same kind.
  virtual void AssignValues(const TZELStyle& /*ASource*/) {}

private:
  friend class TZELStylePersistent;
  void StyleSourceChanged(TZELStyleSource& ASource) override;
  void StyleSourceFreed(TZELStyleSource& ASource) override;

  std::map<int32_t, TZELColor> FColors;
  std::map<int32_t, std::unique_ptr<TZELStyleFont>> FFonts;
  bool FHasChanges = false;
  std::map<int32_t, std::unique_ptr<TZELMargins>> FMargins;
  IZELStyleOwner* FOwner;
  TZELStyleSource* FStyleSource = nullptr;
  std::map<int32_t, std::unique_ptr<TZELTexture>> FTextures;
  int32_t FUpdateCount = 0;
};
