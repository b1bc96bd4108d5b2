/*
 * Fills a style source from a component description. Each property name has the form
 * "StyleKind.Property" or "StyleKind.Property.Sub". The name is split, looked up in the property
 * tables, converted and written into the matching style's colour, font, margins or texture map, or
 * into a value field. Loading from a stream or a resource wraps that path and turns foreign
 * exceptions into EZELStyleException. A source tells its listeners about its own style changes and
 * about those of the source it follows, and nested BeginUpdate/EndUpdate calls hold these back
 * into one notice. The category style's header alignment falls back to the followed style when it
 * is unassigned.
 */
#include "ZEL.UI.Styles.h"

#include <algorithm>
#include <memory>

#include "ZEL.Utils.ScopeExit.h"

namespace {

// The exception is returned, not thrown, so callers write "throw PropertyError(...)". The message
// reads `<what> "<name>" in a style source description`.
EZELStyleException PropertyError(const std::u16string& AWhat, const std::u16string& AProperty) {
  return EZELStyleException(AWhat + u" \"" + AProperty + u"\" in a style source description");
}

// Integers are taken as colour values directly and identifiers go through IdentToColor. Strings,
// sets and unknown identifiers raise an error.
TZELColor ColorOf(const TZELPropertyValue& AValue, const std::u16string& AProperty) {
  TZELColor color;
  if (AValue.Kind == TZELPropertyValue::pvInteger) return static_cast<TZELColor>(AValue.Integer);
  if (AValue.Kind == TZELPropertyValue::pvIdent && IdentToColor(AValue.Text, color)) return color;
  throw PropertyError(u"Invalid colour of", AProperty);
}

// Only integer values pass, narrowed to int32_t by the cast.
int32_t IntegerOf(const TZELPropertyValue& AValue, const std::u16string& AProperty) {
  if (AValue.Kind != TZELPropertyValue::pvInteger) throw PropertyError(u"Invalid number of", AProperty);
  return static_cast<int32_t>(AValue.Integer);
}

// An empty set gives no styles, and a repeated item only ORs the same bit again. One unknown item
// rejects the whole property.
TFontStyles FontStylesOf(const TZELPropertyValue& AValue, const std::u16string& AProperty) {
  if (AValue.Kind != TZELPropertyValue::pvSet) throw PropertyError(u"Invalid font style of", AProperty);
  TFontStyles styles = 0;
  for (const auto& item : AValue.Set) {
    if (item == u"fsBold") styles |= fsBold;
    else if (item == u"fsItalic") styles |= fsItalic;
    else if (item == u"fsUnderline") styles |= fsUnderline;
    else if (item == u"fsStrikeOut") styles |= fsStrikeOut;
    else throw PropertyError(u"Unknown font style " + item + u" of", AProperty);
  }
  return styles;
}

// The identifier's position in names becomes the enum value, so "fqProof" gives 2. The cast
// assumes the list keeps TZELFontQuality's order.
TZELFontQuality QualityOf(const TZELPropertyValue& AValue, const std::u16string& AProperty) {
  static const char16_t* const names[] = {u"fqDefault", u"fqDraft", u"fqProof", u"fqNonAntialiased",
                                          u"fqAntialiased", u"fqClearType", u"fqClearTypeNatural"};
  if (AValue.Kind == TZELPropertyValue::pvIdent) {
    for (size_t i = 0; i < std::size(names); ++i)
      if (AValue.Text == names[i]) return static_cast<TZELFontQuality>(i);
  }
  throw PropertyError(u"Invalid font quality of", AProperty);
}

// The sub-property selects the setter. Name also requires a string value, so a Name given as a
// number falls through to "Unknown property" rather than an invalid-value error.
void LoadFontValue(TZELStyleFont& AFont, const std::u16string& ASub, const TZELPropertyValue& AValue,
                   const std::u16string& AProperty) {
  if (ASub == u"Color") AFont.SetColor(ColorOf(AValue, AProperty));
  else if (ASub == u"Height") AFont.SetHeight(IntegerOf(AValue, AProperty));
  else if (ASub == u"Name" && AValue.Kind == TZELPropertyValue::pvString) AFont.SetName(AValue.Text);
  else if (ASub == u"Quality") AFont.SetQuality(QualityOf(AValue, AProperty));
  else if (ASub == u"Style") AFont.SetStyle(FontStylesOf(AValue, AProperty));
  else throw PropertyError(u"Unknown property", AProperty);
}

// Each call changes one side of the current rectangle and writes it back, so separate Left and Top
// properties add up. IntegerOf runs before the side is checked, so a non-integer under an unknown
// side is reported as an invalid number.
void LoadMarginsValue(TZELMargins& AMargins, const std::u16string& ASub, const TZELPropertyValue& AValue,
                      const std::u16string& AProperty) {
  TZELRect r = AMargins.Value();
  const int32_t v = IntegerOf(AValue, AProperty);
  if (ASub == u"Left") r.Left = v;
  else if (ASub == u"Top") r.Top = v;
  else if (ASub == u"Right") r.Right = v;
  else if (ASub == u"Bottom") r.Bottom = v;
  else throw PropertyError(u"Unknown property", AProperty);
  AMargins.SetValue(r);
}

// "A.B.C" into its parts.
std::vector<std::u16string> SplitName(const std::u16string& AName) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // "StyleButton.Texture.Data" splits into "StyleButton", "Texture" and "Data". A name without
  // dots gives one part, and "A..B" gives an empty middle part.
  for (size_t dot = AName.find(u'.'); dot != std::u16string::npos; dot = AName.find(u'.', start)) {
    parts.push_back(AName.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(AName.substr(start));
  return parts;
}

}  // namespace

// --- TZELStyleCategory

TAlignment TZELStyleCategory::HeaderTextAlignment() const {
  // When unassigned, the alignment is asked of the followed style if that style is a
  // TZELStyleCategory; otherwise it is taLeftJustify.
  if (FAssignedValues & scavHeaderTextAlignment) return FHeaderTextAlignment;
  const auto* followed = dynamic_cast<const TZELStyleCategory*>(FollowedStyle());
  return followed ? followed->HeaderTextAlignment() : taLeftJustify;
}

void TZELStyleCategory::SetHeaderTextAlignment(TAlignment AValue) {
  // Setting an equal value on an unassigned style is not a no-op: it marks the value assigned, so
  // it stops following.
  if ((FAssignedValues & scavHeaderTextAlignment) && FHeaderTextAlignment == AValue) return;
  FHeaderTextAlignment = AValue;
  FAssignedValues |= scavHeaderTextAlignment;
  Changed();
}

void TZELStyleCategory::ResetHeaderTextAlignment() {
  // Nothing is notified unless the value was assigned; the stored value goes back to
  // taLeftJustify.
  if (!(FAssignedValues & scavHeaderTextAlignment)) return;
  FAssignedValues &= ~scavHeaderTextAlignment;
  FHeaderTextAlignment = taLeftJustify;
  Changed();
}

bool TZELStyleCategory::SetValueProperty(int32_t AIndex, const std::u16string& AIdent,
                                         const std::vector<std::u16string>& ASet) {
  // The set replaces all flags. An empty set clears them, and any item other than
  // "scavHeaderTextAlignment" returns false before anything changes.
  if (AIndex == ZELCategoryAssignedValues) {
    uint8_t values = 0;
    for (const auto& item : ASet) {
      if (item != u"scavHeaderTextAlignment") return false;
      values |= scavHeaderTextAlignment;
    }
    FAssignedValues = values;
    Changed();
    return true;
  }
  // The identifier's position becomes the TAlignment, so "taCenter" gives 2. The assigned flag is
  // left alone; it comes from the AssignedValues entry. An unknown identifier or index returns
  // false.
  if (AIndex == ZELCategoryHeaderTextAlignment) {
    static const char16_t* const names[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
    for (size_t i = 0; i < std::size(names); ++i) {
      if (AIdent == names[i]) {
        FHeaderTextAlignment = static_cast<TAlignment>(i);
        Changed();
        return true;
      }
    }
  }
  return false;
}

void TZELStyleCategory::AssignValues(const TZELStyle& ASource) {
  // The static_cast requires ASource to be a TZELStyleCategory. No Changed() is called here.
  const auto& source = static_cast<const TZELStyleCategory&>(ASource);
  FAssignedValues = source.FAssignedValues;
  FHeaderTextAlignment = source.FHeaderTextAlignment;
}

// --- TZELStyleSource

TZELStyleSource::TZELStyleSource() = default;

// The source first stops following its own source. The listener list is copied because a
// listener's StyleSourceFreed may call ListenerRemove while the list is being walked.
TZELStyleSource::~TZELStyleSource() {
  SetStyleSource(nullptr);
  const auto listeners = FListeners;
  for (IZELStyleSourceListener* listener : listeners) listener->StyleSourceFreed(*this);
}

TZELStyle& TZELStyleSource::StyleByKind(TZELStyleKind AKind) {
  switch (AKind) {
    case skBevel: return FStyleBevel;
    case skButton: return FStyleButton;
    case skCategory: return FStyleCategory;
    case skCheckBox: return FStyleCheckBox;
    case skContent: return FStyleContent;
    case skEditor: return FStyleEditor;
    case skEditorButton: return FStyleEditorButton;
    case skEditorButtonSearchCancel: return FStyleEditorButtonSearchCancel;
    case skEditorButtonSpin: return FStyleEditorButtonSpin;
    case skHint: return FStyleHint;
    case skLabel: return FStyleLabel;
    case skPopup: return FStylePopup;
    case skProgress: return FStyleProgress;
    case skProgressBox: return FStyleProgressBox;
    case skRadioBox: return FStyleRadioBox;
    case skScrollBox: return FStyleScrollBox;
    case skSlider: return FStyleSlider;
    case skTabControl: return FStyleTabControl;
    case skTreeList: return FStyleTreeList;
  }
  // Only a value outside the declared enumerators reaches this throw.
  throw EZELStyleException(u"Unknown style kind " + IntToStr(AKind));
}

void TZELStyleSource::SetStyleSource(TZELStyleSource* AValue) {
  // Refusing this stops a source from listening to itself, where each Notify would call
  // StyleSourceChanged and Notify again without end. The old source is unregistered before the new
  // one is registered.
  if (FStyleSource == AValue || AValue == this) return;
  if (FStyleSource) FStyleSource->ListenerRemove(this);
  FStyleSource = AValue;
  if (FStyleSource) FStyleSource->ListenerAdd(this);
}

void TZELStyleSource::ListenerAdd(IZELStyleSourceListener* AListener) {
  // Null and duplicate listeners are ignored, so each listener hears one notice per change.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

// Removing a listener that is not registered does nothing.
void TZELStyleSource::ListenerRemove(IZELStyleSourceListener* AListener) { std::erase(FListeners, AListener); }

void TZELStyleSource::Notify() {
  // Inside an update the change is only recorded; EndUpdate delivers it.
  if (FUpdateCount > 0) {
    FHasChanges = true;
    return;
  }
  FHasChanges = false;
  // A listener may unregister itself while it is told.
  const auto listeners = FListeners;
  for (IZELStyleSourceListener* listener : listeners) {
    // A listener removed by an earlier listener's callback is skipped. Listeners added during the
    // loop are not told this round.
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
      listener->StyleSourceChanged(*this);
  }
}

void TZELStyleSource::EndUpdate() {
  // Surplus EndUpdate calls leave the count at 0. The held-back notice goes out only when the
  // outermost update ends and a change came in.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FHasChanges) Notify();
}

// A style change and a followed source's change both go through Notify, so updates batch them
// alike.
void TZELStyleSource::StyleChanged(TZELStyle&) { Notify(); }
void TZELStyleSource::StyleSourceChanged(TZELStyleSource&) { Notify(); }

void TZELStyleSource::StyleSourceFreed(TZELStyleSource& ASource) {
  // Only the pointer is cleared; the freed source is already being destroyed, so no ListenerRemove
  // call is made.
  if (FStyleSource == &ASource) FStyleSource = nullptr;
}

void TZELStyleSource::LoadProperty(const TZELComponentProperty& AProperty) {
  // For "StyleTreeList.RowContentOffsets.Left" the kind is TreeList and the entry is margins 1, so
  // three parts are required. "StyleButton.TextColor" is a colour and needs exactly two.
  const std::vector<std::u16string> parts = SplitName(AProperty.Name);
  const TZELStyleKindInfo* kind = parts.size() >= 2 ? ZELStyleKindBySourceProperty(parts[0]) : nullptr;
  const TZELStylePropertyInfo* info = kind ? ZELFindStyleProperty(*kind, parts[1]) : nullptr;
  const bool leaf = info && (info->Type == sptColor || info->Type == sptValue);
  // A known property at the wrong depth, such as "StyleButton.TextColor.X", is reported as unknown
  // too.
  if (!info || (leaf ? parts.size() != 2 : parts.size() != 3)) throw PropertyError(u"Unknown property", AProperty.Name);
  TZELStyle& style = StyleByKind(kind->Kind);
  const TZELPropertyValue& value = AProperty.Value;
  switch (info->Type) {
    case sptColor: style.SetColor(info->Index, ColorOf(value, AProperty.Name)); break;
    case sptFont: LoadFontValue(style.GetFont(info->Index), parts[2], value, AProperty.Name); break;
    case sptMargins: LoadMarginsValue(style.GetMargins(info->Index), parts[2], value, AProperty.Name); break;
    case sptTexture: {
      // A texture accepts only the "Data" sub-property, and only with a binary value.
      if (parts[2] != u"Data" || value.Kind != TZELPropertyValue::pvBinary)
        throw PropertyError(u"Unknown property", AProperty.Name);
      // The bytes are copied into a stream and rewound before the texture reads them. A picture
      // error is rethrown naming the property.
      TMemoryStream data;
      data.WriteBuffer(value.Binary.data(), static_cast<int64_t>(value.Binary.size()));
      data.SetPosition(0);
      try {
        style.GetTexture(info->Index).LoadFromStream(data);
      } catch (const Exception& e) {
        throw EZELStyleException(u"Cannot load the picture \"" + AProperty.Name + u"\": " + e.Message());
      }
      break;
    }
    case sptValue:
      // Both the identifier and the set are passed on, and SetValueProperty uses whichever its
      // index needs.
      if (!style.SetValueProperty(info->Index, value.Text, value.Set))
        throw PropertyError(u"Invalid value of", AProperty.Name);
      break;
  }
}

void TZELStyleSource::LoadFromDescription(const TZELComponentDescription& ADescription) {
  if (ADescription.ClassName != u"TZELStyleSource")
    throw EZELStyleException(u"A style source description expected, not \"" + ADescription.ClassName + u"\"");
  // The guard lives until the loop ends. A failing property stops the load, and the properties
  // before it stay applied.
  const TZELUpdateGuard update(*this);
  // The name is set before any property, so it changes even when a later property fails.
  FName = ADescription.Name;
  for (const auto& property : ADescription.Properties) LoadProperty(property);
}

void TZELStyleSource::LoadFromStream(TStream& AStream) {
  TZELComponentDescription description;
  description.LoadFromStream(AStream);
  LoadFromDescription(description);
}

void TZELStyleSource::LoadFromResource(HINSTANCE AInstance, const std::u16string& AName) {
  // Any failing step of find, load and lock leaves data null and is reported as a missing
  // resource.
  HRSRC resource = ::FindResourceW(AInstance, WStr(AName), reinterpret_cast<LPCWSTR>(RT_RCDATA));
  HGLOBAL loaded = resource ? ::LoadResource(AInstance, resource) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) throw EZELStyleException(u"Cannot find the resource \"" + AName + u"\"");
  TMemoryStream stream;
  stream.WriteBuffer(data, ::SizeofResource(AInstance, resource));
  stream.SetPosition(0);
  try {
    LoadFromStream(stream);
  } catch (const EZELStyleException&) {
    throw;
  } catch (const Exception& e) {
    throw EZELStyleException(u"Cannot load the resource \"" + AName + u"\": " + e.Message());
  }
}

TZELStyleSource& ZELDefaultStyleSource() {
  // Never freed: controls and forms may ask for it until the very end of the process, also
  // while static objects are being destroyed.
  static TZELStyleSource* source = nullptr;
  if (!source) {
    // If loading throws, the unique_ptr frees the half-loaded source and source stays null, so the
    // next call tries again.
    auto created = std::make_unique<TZELStyleSource>();
    created->LoadFromResource(::GetModuleHandleW(nullptr), u"ZELDEFAULTSKIN");
    // Ownership is released only after a complete load.
    source = created.release();
  }
  return *source;
}
