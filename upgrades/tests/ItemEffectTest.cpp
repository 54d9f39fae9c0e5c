// The effect kinds by their data names, and the label patterns of the data files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "upgrades/ItemEffect.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/ValueLabel.h"

namespace th {
namespace {

TEST(ItemEffectTest, EveryKindHasOneNameThatReadsBackAsItAndNoOtherNameReads) {
  std::set<std::string> names;
  for (int k = 0; k < kItemEffectCount; ++k) {
    const ItemEffect kind = static_cast<ItemEffect>(k);
    const std::string name(ItemEffectName(kind));
    EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
    EXPECT_EQ(ItemEffectNamed(name), kind) << name;
  }
  for (const char* wrong : {"", "GunDamage", "gunDamage ", "count"}) EXPECT_EQ(ItemEffectNamed(wrong), std::nullopt) << wrong;
}

// How a level turns into the value in play and the value shown, for each rule of the table.
TEST(ItemEffectTest, EachRuleTurnsALevelIntoItsValueInPlayAndAsShown) {
  struct Case {
    ItemEffect kind;
    double init, inc;
    int level;
    double play, shown;
  };
  const Case cases[] = {
      {ItemEffect::GunDamage, 10, 2, 3, 16, 16},
      {ItemEffect::FireInterval, 99, 0.5, 1, 1.5, 2},           // the asset's value plays no part
      {ItemEffect::KnockbackDistance, 50, 0.5, 4, 4, 52},       // 2 + increment × level in play
      {ItemEffect::OrbSpin, 7, 3, 0, 2, 7},
      {ItemEffect::None, 1.5, 0.25, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ItemEffectName(c.kind)));
    EXPECT_DOUBLE_EQ(UpgradeEffects::PlayValue(c.kind, c.init, c.inc, c.level), c.play);
    EXPECT_DOUBLE_EQ(UpgradeEffects::ShownValue(c.kind, c.init, c.inc, c.level), c.shown);
  }
}

TEST(ValueLabelTest, APatternHasItsOneNumberWithTextBeforeOrAfter) {
  struct Case {
    const char* pattern;
    bool ok;
    double v;
    const char* written;
  };
  const Case cases[] = {
      {"{whole}", true, 10.9, "10"},
      {"{double}%", true, 7.5, "7.5%"},
      {"x{float}", true, 1.23456789, "x1.234568"},
      {"{float}/秒", true, 2, "2/秒"},
      {"", false, 0, ""},
      {"%", false, 0, ""},
      {"{whole}{float}", false, 0, ""},
      {"{double}{double}", false, 0, ""},
      {"{bogus}", false, 0, ""},
      {"{double}{", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::optional<ValueLabel> label = ValueLabel::Parse(c.pattern);
    ASSERT_EQ(label.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(label->Written(c.v), c.written);
    EXPECT_EQ(label->Pattern(), c.pattern);
  }
}

}  // namespace
}  // namespace th
