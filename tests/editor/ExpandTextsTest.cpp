/*
 * Checks how strip settings that the compact view leaves out are turned into section keys, and how
 * those keys become the expand button's tooltip and caption. The first test changes one setting at
 * a time on a fresh StripParams; the second reads the parameters back from a real processor after
 * presets and slot changes. The tooltip tests hand keys straight to makeExpandTooltip, so they
 * don't depend on the detection. Key lists are compared as one joined string, which makes their
 * order part of what is checked.
 */
#include "ExpandTexts.h"

#include "ProcessorTestHelpers.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace torvel
{
namespace
{
std::string joined (const std::vector<juce::String>& keys)
{
    return juce::StringArray (keys.data(), (int) keys.size()).joinIntoString (" ").toStdString();
}

std::string hiddenKeysOf (const std::function<void (StripParams&)>& change)
{
    // Starts from the defaults on each call, so no case inherits a change from the one before.
    StripParams params;
    change (params);
    return joined (getHiddenActiveSections (params));
}

std::string englishHalf (const LangText& text)
{
    return langTextHalf (text, true).toStdString();
}

std::string spanishHalf (const LangText& text)
{
    return langTextHalf (text, false).toStdString();
}
} // namespace

TEST (HiddenActiveSections, EachSettingOnItsOwn)
{
    // NaN fails both > 0 and < 0 but is unequal to 0, so a gain check written with ordered
    // comparisons would miss it.
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // `expected` holds the keys in the order they are reported, not the order they are set: the
    // NaN case sets LMF first and still expects "hmf lmf". The detector edges allow no tolerance,
    // so 20.001 Hz is already "focus".
    const struct { const char* what; std::function<void (StripParams&)> change; const char* expected; } cases[] {
        { "defaults", [] (StripParams&) {}, "" },
        { "gate on", [] (StripParams& p) { p.gateOn = 1; }, "gate" },
        { "low-pass set", [] (StripParams& p) { p.lpfHz = 12000.0; }, "lpf" },
        { "HMF gain", [] (StripParams& p) { p.hmfGainDb = 0.1; }, "hmf" },
        { "LMF cut", [] (StripParams& p) { p.lmfGainDb = -4.0; }, "lmf" },
        { "a NaN gain counts", [nan] (StripParams& p) { p.lmfGainDb = nan; p.hmfGainDb = nan; }, "hmf lmf" },
        { "mid gains with the EQ off", [] (StripParams& p) { p.eqOn = 0; p.hmfGainDb = 2.0; }, "hmf" },
        { "LMF range down", [] (StripParams& p) { p.lmfDiv3 = 1; }, "div3" },
        { "HMF range up", [] (StripParams& p) { p.hmfMul3 = 1; }, "mul3" },
        { "order C>EQ", [] (StripParams& p) { p.dynamicsBeforeEq = 1; }, "dyn_before_eq" },
        { "EQ on the key", [] (StripParams& p) { p.scInternal = 1; }, "sc_int" },
        { "mix 99 % with the compressor off", [] (StripParams& p) { p.compOn = 0; p.compMix = 0.99; }, "mix" },
        { "key filter", [] (StripParams& p) { p.compScHpfHz = 80.0; }, "hpsc" },
        { "link", [] (StripParams& p) { p.compLink = 0.5; }, "link" },
        { "channel mode", [] (StripParams& p) { p.compChannel = 1; }, "channel" },
        { "detector low edge moved", [] (StripParams& p) { p.transientDetectHpHz = 20.001; }, "focus" },
        { "detector high edge moved", [] (StripParams& p) { p.transientDetectLpHz = 19999.0; }, "focus" },
        { "compact settings are not listed",
          [] (StripParams& p) { p.compOn = 1; p.hpfHz = 80.0; p.lfGainDb = 3.0; p.hfGainDb = -2.0; p.console = 1; }, "" },
        { "everything", [] (StripParams& p) {
              // One moved detector edge is enough for "focus", and a link of 0.0 counts as changed
              // just as 0.5 does.
              p.gateOn = 1; p.lpfHz = 9000.0; p.hmfGainDb = 1.0; p.lmfGainDb = 1.0; p.lmfDiv3 = 1; p.hmfMul3 = 1;
              p.dynamicsBeforeEq = 1; p.scInternal = 1; p.compMix = 0.5; p.compScHpfHz = 100.0; p.compLink = 0.0;
              p.compChannel = 1; p.transientDetectHpHz = 200.0; },
          "gate lpf hmf lmf div3 mul3 dyn_before_eq sc_int mix hpsc link channel focus" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hiddenKeysOf (c.change), c.expected) << c.what;
}

TEST (HiddenActiveSections, TheProcessorsDefaultsListNothingAfterInitAndSlotRoundTrips)
{
    // The detector band is tested exactly: its defaults must come back
    // exactly from the parameters, whichever way they were last set.
    TorvelAudioProcessor processor;
    EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "");

    test::setPlain (processor, "tr_det_hp", 400.0f);
    test::setPlain (processor, "tr_det_lp", 5000.0f);
    test::setPlain (processor, "comp_mix", 40.0f);
    // Both detector edges moved still give a single "focus", listed after "mix" although they were
    // set first.
    EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "mix focus");

    processor.initPreset();
    EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "");

    // Setting the default values by hand must give them back exactly: an error of 0.001 Hz in the
    // parameter's conversion would list "focus".
    test::setPlain (processor, "tr_det_hp", 20.0f);
    test::setPlain (processor, "tr_det_lp", 20000.0f);
    EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "");

    // A holds the defaults, B a moved detector; back and forth twice, and a
    // copy of A over B.
    processor.copyToOtherSlot();
    // Slot 1 now starts as a copy of the defaults, so the edge set next is the only difference
    // between the slots.
    processor.selectSlot (1);
    test::setPlain (processor, "tr_det_hp", 1000.0f);
    // The second round catches a value that survives one store and recall but drifts on the next.
    for (int round = 0; round < 2; ++round)
    {
        processor.selectSlot (0);
        EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "") << "round " << round;
        processor.selectSlot (1);
        EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "focus") << "round " << round;
    }
    // Slot 0 must be selected before the copy, which goes from the current slot to the other; from
    // slot 1 it would spread the 1000 Hz edge instead.
    processor.selectSlot (0);
    processor.copyToOtherSlot();
    processor.selectSlot (1);
    EXPECT_EQ (joined (getHiddenActiveSections (processor.makeStripParams())), "");
}

TEST (ExpandTooltip, CompactWithGateAndLowPass)
{
    const auto tip = makeExpandTooltip (false, { "gate", "lpf" });

    EXPECT_EQ (englishHalf (tip), "Expand: every console control.\n"
                                  "Something not shown here is working:\n"
                                  "  \xc2\xb7 gate on\n"
                                  "  \xc2\xb7 LPF on");
    // A hex escape takes in every hex digit after it, so a text with a letter from a to f right
    // behind one has to be split into two literals.
    EXPECT_EQ (spanishHalf (tip), "Expandir: todos los mandos de la consola.\n"
                                  "Suena algo que aqu\xc3\xad no se ve:\n"
                                  "  \xc2\xb7 gate encendido\n"
                                  "  \xc2\xb7 LPF puesto");
}

TEST (ExpandTooltip, CompactWithNothingHiddenAndExpanded)
{
    // With no keys the heading goes too, and no line break is left at the end.
    const auto compact = makeExpandTooltip (false, {});
    EXPECT_EQ (englishHalf (compact), "Expand: every console control.");
    EXPECT_EQ (spanishHalf (compact), "Expandir: todos los mandos de la consola.");

    // The expanded view's tooltip never lists anything.
    const auto expanded = makeExpandTooltip (true, { "gate" });
    EXPECT_EQ (englishHalf (expanded), "Minimize: back to the quick view. Everything set here keeps working.");
    EXPECT_EQ (spanishHalf (expanded), "Minimizar: vuelve a la vista con los mandos r\xc3\xa1pidos. "
                                       "Todo lo que ajustes aqu\xc3\xad sigue sonando.");
}

TEST (ExpandTooltip, EveryKeyHasANameInBothLanguages)
{
    std::vector<juce::String> keys;
    for (const auto& row : hiddenSectionNames)
        keys.emplace_back (row.key);

    const auto english = juce::StringArray::fromLines (langTextHalf (makeExpandTooltip (false, keys), true));
    const auto spanish = juce::StringArray::fromLines (langTextHalf (makeExpandTooltip (false, keys), false));

    // Two lines, the action and the heading, come before the keys, so a key without a line of its
    // own makes the count fall short. Asserted because the checks below index into the lines.
    ASSERT_EQ (english.size(), 2 + (int) keys.size());
    ASSERT_EQ (spanish.size(), 2 + (int) keys.size());
    // Rows count from zero: 6 is dyn_before_eq and 12 is focus. A row inserted above them in
    // hiddenSectionNames shifts both indices.
    EXPECT_EQ (english[2 + 6].toStdString(), "  \xc2\xb7 dynamics before EQ (C>EQ)");
    EXPECT_EQ (spanish[2 + 6].toStdString(), "  \xc2\xb7 din\xc3\xa1mica antes del EQ (C>EQ)");
    EXPECT_EQ (english[2 + 12].toStdString(), "  \xc2\xb7 transient FOCUS");
}

TEST (ExpandCaption, FollowsViewAndLanguage)
{
    // The caption names the view a click leads to, not the current one: expanded (first argument
    // true) reads MINIMIZE.
    EXPECT_EQ (getExpandCaption (false, true), "EXPAND");
    EXPECT_EQ (getExpandCaption (false, false), "EXPANDIR");
    EXPECT_EQ (getExpandCaption (true, true), "MINIMIZE");
    EXPECT_EQ (getExpandCaption (true, false), "MINIMIZAR");
}
} // namespace torvel
