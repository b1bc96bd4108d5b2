/*
 * Checks how a style resolves each value. It uses its own set value first, then a chosen style
 * source, then the source offered by its IZELStyleOwner, then ZELDefaultStyleSource(). clDefault
 * acts as the "not set" marker. A change reaches the owner through StyleChanged or through
 * OnChanged. BeginUpdate/EndUpdate and Assign each fold many edits into one change step. Fonts
 * take inherited values before their own, and textures follow their source until overridden and
 * draw a frame chosen by kind and state. Loading a style source from a description reports errors
 * that name the property.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DrawingTestSupport.h"
#include "ZEL.UI.Styles.h"

using namespace drawtest;

namespace {

// A control that owns styles and may offer a style source of its own.
class TTestOwner : public IZELStyleOwner {
public:
  // Returned by GetStyleSource; null means the owner offers no source, so lookup goes on to the
  // default skin.
  TZELStyleSource* Offered = nullptr;
  // Counts StyleChanged calls, one per change step.
  int Changes = 0;
  TZELStyleSource* GetStyleSource() override { return Offered; }
  void StyleChanged(TZELStyle&) override { ++Changes; }
};

TEST(StyleLookup, ControlStylesFollowTheDefaultSkinUntilSet) {
  TTestOwner owner;
  TZELStyleButton style(&owner);
  EXPECT_EQ(style.TextColorDisabled(), clGray);
  EXPECT_EQ(style.TextColor(), clBlack);
  style.SetTextColor(clRed);
  EXPECT_EQ(style.TextColor(), clRed);
  EXPECT_EQ(style.TextColorDisabled(), clGray);  // only that colour changed
  EXPECT_EQ(owner.Changes, 1);
  // Setting a value equal to the held one is not a change, so the owner is not notified.
  style.SetTextColor(clRed);  // the same value: nothing
  EXPECT_EQ(owner.Changes, 1);
  // Setting clDefault drops the held colour and counts as a change, so the skin's clBlack shows
  // through again.
  style.SetTextColor(clDefault);  // the marker removes it: the skin's colour again
  EXPECT_FALSE(style.HoldsColor(0));
  EXPECT_EQ(style.TextColor(), clBlack);
  EXPECT_EQ(owner.Changes, 2);
  EXPECT_EQ(style.ActualStyleSource(), &ZELDefaultStyleSource());
}

TEST(StyleLookup, ASourcesOwnStyleAnswersTheMarker) {
  TZELStyleSource& skin = ZELDefaultStyleSource();
  // Styles that belong to a source never fall back, so a value the skin leaves unset reads as the
  // clDefault marker itself.
  EXPECT_EQ(skin.StyleEditorButtonSearchCancel().TextColor(), clDefault);  // not set in the skin
  EXPECT_EQ(skin.StyleEditorButtonSpin().TextColorDisabled(), clGray);
  // Even when it follows another source, a source's own style does not borrow.
  TZELStyleSource empty;
  empty.SetStyleSource(&skin);
  EXPECT_EQ(empty.StyleButton().TextColor(), clDefault);
  EXPECT_EQ(empty.StyleButton().ActualStyleSource(), nullptr);
  // A control style of that kind follows the skin and gets the marker too.
  TZELStyleEditorButtonSearchCancel control;
  // A control style of that kind follows the skin's own style, so it gets the marker too.
  EXPECT_EQ(control.TextColor(), clDefault);
}

TEST(StyleLookup, ChosenSourceThenOwnersSourceThenDefault) {
  TZELStyleSource chosen, offered;
  chosen.StyleLabel().SetColorText(clRed);
  offered.StyleLabel().SetColorText(clGreen);
  TTestOwner owner;
  TZELStyleLabel style(&owner);
  EXPECT_EQ(style.ColorText(), clBlack);  // the default skin
  owner.Offered = &offered;
  // With no source chosen, the owner's offered source wins over the default skin.
  EXPECT_EQ(style.ColorText(), clGreen);
  style.SetStyleSource(&chosen);
  EXPECT_EQ(style.ColorText(), clRed);
  // Once a source is chosen, values it leaves unset come back as clDefault. They do not fall
  // through to the offered source or the skin.
  EXPECT_EQ(style.ColorHyperText(), clDefault);  // the chosen source does not set it
  // Each style follows the style of its own kind: a label colour index means nothing to
  // the content style of the same source.
  chosen.StyleContent().SetColor(4, clYellow);
  // Index 4 is the label colour that SetColorText wrote. The content style's index 4 of the same
  // source is not consulted.
  EXPECT_EQ(style.GetColor(4), clRed);
}

TEST(StyleLookup, ChosenSourcesTellTheirStylesAboutChanges) {
  auto source = std::make_unique<TZELStyleSource>();
  TZELStyleButton style;
  int changes = 0;
  style.OnChanged = [&](TZELStyle&) { ++changes; };
  style.SetStyleSource(source.get());
  // Choosing a source is itself a change step.
  EXPECT_EQ(changes, 1);
  source->StyleButton().SetTextColorHover(clTeal);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(style.TextColorHover(), clTeal);
  source->BeginUpdate();
  source->StyleButton().SetTextColor(clRed);
  source->StyleCheckBox().SetTextColor(clRed);
  source->EndUpdate();
  // Two edits inside the source's BeginUpdate/EndUpdate reach this style as one step: 2 becomes 3.
  EXPECT_EQ(changes, 3);
  // Another source: the old one no longer reaches the style.
  TZELStyleSource other;
  style.SetStyleSource(&other);
  source->StyleButton().SetTextColor(clBlue);
  // The fourth step is the switch to other. The blue edit in the old source adds nothing.
  EXPECT_EQ(changes, 4);
  // A source that goes leaves no dangling reference.
  source.reset();
  style.SetStyleSource(nullptr);
  auto temporary = std::make_unique<TZELStyleSource>();
  style.SetStyleSource(temporary.get());
  temporary.reset();
  // Destroying a chosen source clears the style's reference, and lookup returns to the skin's
  // clBlack.
  EXPECT_EQ(style.StyleSource(), nullptr);
  EXPECT_EQ(style.TextColor(), clBlack);
}

TEST(StyleLookup, UpdatesAndAssignRunOneChangeStep) {
  TTestOwner owner;
  TZELStyleLabel a(&owner), b;
  a.BeginUpdate();
  a.SetColorText(clRed);
  a.SetColorLine1(clBlue);
  EXPECT_EQ(owner.Changes, 0);
  a.EndUpdate();
  EXPECT_EQ(owner.Changes, 1);
  a.BeginUpdate();
  a.EndUpdate();  // nothing changed: no step
  // An update block with no edit inside produces no change step.
  EXPECT_EQ(owner.Changes, 1);

  TZELStyleSource chosen;
  b.SetStyleSource(&chosen);
  b.SetColorShadow(clTeal);
  b.GetFont(0).SetStyle(fsItalic);
  b.GetMargins(0).SetValue({1, 2, 3, 4});
  a.Assign(b);
  // Assign is one step even though it copies the source, colours, font and margins.
  EXPECT_EQ(owner.Changes, 2);
  EXPECT_EQ(a.StyleSource(), &chosen);
  EXPECT_EQ(a.ColorShadow(), clTeal);
  // The copy replaced a's own colour map with b's, so the ColorText that a held at index 4 is
  // gone.
  EXPECT_FALSE(a.HoldsColor(4));  // the copy replaced the maps
  EXPECT_EQ(a.GetFont(0).Style(), fsItalic);
  EXPECT_EQ(a.ResolveMargins(0), (TZELRect{1, 2, 3, 4}));
}

TEST(StyleFonts, FollowedValuesThenOwnValues) {
  TZELStyleCategory style;
  TZELFont font;
  font.SetName(u"Tahoma");
  style.ApplyFont(0, font);
  // ApplyFont writes only what the style chain sets. The skin's header font sets only bold, so the
  // name given beforehand stays.
  EXPECT_EQ(font.Style(), fsBold);  // the skin's header font is bold
  EXPECT_EQ(font.Name(), u"Tahoma");  // which is all it sets
  style.HeaderTextFont().SetName(u"Arial");
  style.HeaderTextFont().SetHeight(-15);
  TZELFont other;
  style.ApplyFont(0, other);
  EXPECT_EQ(other.Name(), u"Arial");
  EXPECT_EQ(other.Height(), -15);
  // Own name and height override, while the style still comes from the skin.
  EXPECT_EQ(other.Style(), fsBold);
  EXPECT_EQ(style.HeaderTextAlignment(), taCenter);
  style.SetHeaderTextAlignment(taRightJustify);
  EXPECT_EQ(style.HeaderTextAlignment(), taRightJustify);
  style.ResetHeaderTextAlignment();
  // Resetting drops the own alignment and the skin's taCenter returns.
  EXPECT_EQ(style.HeaderTextAlignment(), taCenter);
}

// A texture with 15 frames of 2 x 2, frame i filled with grey level 10 * i.
std::unique_ptr<TZELSkinImage> NumberedFrames(int AFrames) {
  auto image = std::make_unique<TZELSkinImage>();
  std::vector<TZELRGBQuad> px;
  for (int i = 0; i < AFrames; ++i) {
    const auto frame = Filled(4, {10 * i, 10 * i, 10 * i});
    px.insert(px.end(), frame.begin(), frame.end());
  }
  // Each frame is 2 pixels wide and 2 rows high and the frames are stacked, so frame i covers rows
  // 2i and 2i+1 once the vertical layout and frame count are set.
  image->LoadFromBits(px.data(), 2, 2 * AFrames);
  image->SetLayout(ilVertical);
  image->SetFrameCount(AFrames);
  return image;
}

// Trace: a checked check box (kind 1) on hover reads frame 6 = 1*5 + 1. Each frame is grey level
// 10*i, so the centre pixel's red value identifies the frame drawn.
TEST(StyleTextures, ButtonsAndBoxesDrawKindTimesFivePlusState) {
  const struct {
    const char* Name;
    int Kind;
    TZELButtonState State;
    int Frame;
  } cases[] = {
      {"checked check box, hover", 1, msbsHover, 6},
      {"unchecked radio box, disabled", 0, msbsDisabled, 3},
      {"indeterminate check box, active", 2, msbsActive, 14},
      {"split button's arrow part, pressed", msbpDropRight, msbsPressed, 12},
  };
  TZELStyleCheckBox style;
  style.Texture().Assign(*NumberedFrames(15));
  for (const auto& c : cases) {
    TSurface s(4, 4);
    style.DrawTexture(s.DC(), {0, 0, 4, 4}, c.Kind, c.State);
    EXPECT_EQ(s.At(2, 2).R, 10 * c.Frame) << c.Name;
    EXPECT_EQ(ZELButtonFrameIndex(c.Kind, c.State), c.Frame) << c.Name;
  }
}

TEST(StyleTextures, FollowTheSourceUntilOverridden) {
  TZELStyleSource source;
  TZELStyleRadioBox style;
  style.SetStyleSource(&source);
  EXPECT_FALSE(style.Texture().Overridden());
  EXPECT_TRUE(style.Texture().Empty());
  // A source's own style counts its picture as overridden even while it is empty.
  EXPECT_TRUE(source.StyleRadioBox().Texture().Overridden());  // a source's own picture
  int changes = 0;
  style.OnChanged = [&](TZELStyle&) { ++changes; };
  source.StyleRadioBox().Texture().Assign(*NumberedFrames(10));
  // Assigning the source's texture notifies the following style once, and the two then share one
  // image, compared by pointer.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(style.Texture().Image(), source.StyleRadioBox().Texture().Image());
  EXPECT_EQ(style.Texture().FrameSize(), (TZELSize{2, 2}));

  style.Texture().Assign(*NumberedFrames(2));
  EXPECT_TRUE(style.Texture().Overridden());
  EXPECT_NE(style.Texture().Image(), source.StyleRadioBox().Texture().Image());
  // A copied style holds a copy of an overridden picture, and follows where its source does.
  TZELStyleRadioBox copy;
  copy.Assign(style);
  EXPECT_TRUE(copy.Texture().Overridden());
  // Copying an overridden texture gives the copy a picture of its own that keeps 2 frames, even
  // after the original is reset.
  EXPECT_EQ(copy.Texture().Image()->FrameCount(), 2);
  style.Texture().Reset();
  EXPECT_EQ(style.Texture().Image(), source.StyleRadioBox().Texture().Image());
  TZELStyleRadioBox follower;
  follower.Assign(style);
  // Copying a style whose texture follows its source gives a copy that also follows rather than
  // holding a picture.
  EXPECT_FALSE(follower.Texture().Overridden());
}

TEST(StyleSourceLoading, BadDescriptionsNameTheProperty) {
  const struct {
    const char* Name;
    TZELComponentProperty Property;
    std::u16string Error;
  } cases[] = {
      {"unknown style", {u"StyleNothing.Color", TZELPropertyValue::OfInteger(1)},
       u"Unknown property \"StyleNothing.Color\" in a style source description"},
      {"unknown property", {u"StyleButton.Colour", TZELPropertyValue::OfInteger(1)},
       u"Unknown property \"StyleButton.Colour\" in a style source description"},
      {"colour as text", {u"StyleButton.TextColor", TZELPropertyValue::OfString(u"red")},
       u"Invalid colour of \"StyleButton.TextColor\" in a style source description"},
      {"unknown colour name", {u"StyleButton.TextColor", TZELPropertyValue::OfIdent(u"clPlaid")},
       u"Invalid colour of \"StyleButton.TextColor\" in a style source description"},
      {"texture without Data", {u"StyleButton.Texture", TZELPropertyValue::OfBinary({})},
       u"Unknown property \"StyleButton.Texture\" in a style source description"},
      {"damaged picture", {u"StyleButton.Texture.Data", TZELPropertyValue::OfBinary({'Z', 'E', 'L', 'I', 'M', 'G', '3', '2', 9, 0, 0, 0})},
       u"Cannot load the picture \"StyleButton.Texture.Data\": Unsupported Image Format"},
      {"font style", {u"StyleCategory.HeaderTextFont.Style", TZELPropertyValue::OfSet({u"fsHeavy"})},
       u"Unknown font style fsHeavy of \"StyleCategory.HeaderTextFont.Style\" in a style source description"},
  };
  // Each case loads a fresh source from a description holding a single property, so the message
  // must name that property's full dotted path.
  for (const auto& c : cases) {
    TZELComponentDescription description;
    description.ClassName = u"TZELStyleSource";
    description.Properties.push_back(c.Property);
    TZELStyleSource source;
    try {
      // A texture property needs the ".Data" part, otherwise it is an unknown property. A picture
      // that fails to load wraps the image loader's own message.
      source.LoadFromDescription(description);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EZELStyleException& e) {
      EXPECT_EQ(e.Message(), c.Error) << c.Name;
    }
  }
}

}  // namespace
