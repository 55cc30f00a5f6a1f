/*
 * Builds the bilingual texts of the expand buttons and decides which settings they mention.
 * getHiddenActiveSections turns a parameter snapshot into keys, and makeExpandTooltip turns those
 * keys back into table rows to fetch their wording. Two parallel tables drive this, one with names
 * and one with tests, linked by position alone.
 */
#include "ExpandTexts.h"

namespace torvel
{
// A new row needs a test at the same index in conditions, and the array size here and in the
// header must grow with it. Non-ASCII letters are written as UTF-8 bytes, so the names have to be
// read through fromUTF8.
const std::array<HiddenSectionName, 13> hiddenSectionNames { {
    { "gate", "gate encendido", "gate on" },
    { "lpf", "LPF puesto", "LPF on" },
    { "hmf", "ganancia en HMF", "HMF gain" },
    { "lmf", "ganancia en LMF", "LMF gain" },
    { "div3", "LMF /3", "LMF /3" },
    { "mul3", "HMF x3", "HMF x3" },
    { "dyn_before_eq", "din\xc3\xa1mica antes del EQ (C>EQ)", "dynamics before EQ (C>EQ)" },
    { "sc_int", "EQ en el sidechain (SC INT)", "EQ in the sidechain (SC INT)" },
    { "mix", "MIX del compresor", "compressor MIX" },
    { "hpsc", "filtro del sidechain (HPSC)", "sidechain filter (HPSC)" },
    { "link", "LINK del compresor", "compressor LINK" },
    { "channel", "compresor CHANNEL", "CHANNEL compressor" },
    { "focus", "FOCUS de los transitorios", "transient FOCUS" },
} };

namespace
{
// The transient detector's band at its defaults, compared exactly: the
// parameters store these values exactly, so any other value was set.
constexpr double defaultDetectHpHz = 20.0;
constexpr double defaultDetectLpHz = 20000.0;

// "Not 0", written so that NaN counts as set.
bool isSet (double gainDb)
{
    return ! (gainDb == 0.0);
}

// When each row of hiddenSectionNames is active, in the same order.
using Condition = bool (*) (const StripParams&);
// The size follows hiddenSectionNames, so a surplus test does not compile. A missing one does
// compile and leaves a null function pointer at the end, which getHiddenActiveSections would then
// call.
constexpr std::array<Condition, std::tuple_size_v<decltype (hiddenSectionNames)>> conditions {
    [] (const StripParams& p) { return p.gateOn != 0; },              // gate
    [] (const StripParams& p) { return p.lpfHz > 0.0; },              // lpf
    [] (const StripParams& p) { return isSet (p.hmfGainDb); },        // hmf
    [] (const StripParams& p) { return isSet (p.lmfGainDb); },        // lmf
    [] (const StripParams& p) { return p.lmfDiv3 != 0; },             // div3
    [] (const StripParams& p) { return p.hmfMul3 != 0; },             // mul3
    [] (const StripParams& p) { return p.dynamicsBeforeEq != 0; },    // dyn_before_eq
    [] (const StripParams& p) { return p.scInternal != 0; },          // sc_int
    [] (const StripParams& p) { return p.compMix < 1.0; },            // mix
    [] (const StripParams& p) { return p.compScHpfHz > 0.0; },        // hpsc
    [] (const StripParams& p) { return p.compLink < 1.0; },           // link
    [] (const StripParams& p) { return p.compChannel != 0; },         // channel
    [] (const StripParams& p) {                                       // focus
        // Moving either edge is enough: 20 Hz with 16000 Hz counts as set, and only the exact
        // default pair does not.
        return ! (p.transientDetectHpHz == defaultDetectHpHz && p.transientDetectLpHz == defaultDetectLpHz);
    },
};

// The result points into the static table, so it stays valid and is not to be freed; it is null
// for an unknown key.
const HiddenSectionName* findHiddenSection (const juce::String& key)
{
    for (const auto& row : hiddenSectionNames)
        if (key == row.key)
            return &row;

    return nullptr;
}
} // namespace

// With the gate on, compMix at 0.5 and the rest inactive, the result is "gate" then "mix". The
// order comes from the table, not from when a setting was changed.
std::vector<juce::String> getHiddenActiveSections (const StripParams& params)
{
    std::vector<juce::String> keys;

    for (size_t i = 0; i < hiddenSectionNames.size(); ++i)
        if (conditions[i] (params))
            keys.emplace_back (hiddenSectionNames[i].key);

    return keys;
}

LangText makeExpandTooltip (bool expanded, const std::vector<juce::String>& hiddenKeys)
{
    // The expanded view shows these settings itself, so hiddenKeys is ignored here.
    if (expanded)
        return makeLangText ("Minimizar: vuelve a la vista con los mandos r\xc3\xa1pidos. "
                             "Todo lo que ajustes aqu\xc3\xad sigue sonando.",
                             "Minimize: back to the quick view. Everything set here keeps working.");

    auto spanish = juce::String::fromUTF8 ("Expandir: todos los mandos de la consola.");
    auto english = juce::String ("Expand: every console control.");

    if (! hiddenKeys.empty())
    {
        spanish << "\n" << juce::String::fromUTF8 ("Suena algo que aqu\xc3\xad no se ve:");
        english << "\nSomething not shown here is working:";

        const auto bullet = juce::String::fromUTF8 ("\n  \xc2\xb7 ");

        for (const auto& key : hiddenKeys)
        {
            // A key without a row adds no line instead of failing.
            if (const auto* row = findHiddenSection (key))
            {
                spanish << bullet << juce::String::fromUTF8 (row->spanishUtf8);
                english << bullet << juce::String::fromUTF8 (row->englishUtf8);
            }
        }
    }

    return makeLangText (spanish.toRawUTF8(), english.toRawUTF8());
}

// Names what a click will do, not the current state.
juce::String getExpandCaption (bool expanded, bool english)
{
    if (expanded)
        return english ? "MINIMIZE" : "MINIMIZAR";

    return english ? "EXPAND" : "EXPANDIR";
}
} // namespace torvel
