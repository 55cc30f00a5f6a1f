// The "visor" view: the scope panel at the expanded view's size with each of
// its tabs (GATE, COMP, EQ), after a few seconds of a pumping signal with
// the gate and the compressor working and the input held above 0 dB.

#include "SnapshotView.h"

#include "TorvelAudioProcessor.h"
#include "Visor.h"

#include <cmath>

namespace torvel::snapshot
{
namespace
{
class VisorSheet : public EditorSheet
{
public:
    VisorSheet() : EditorSheet ("Visor: GATE, COMP and EQ tabs at 262 x 222")
    {
        for (auto [id, value] : { std::pair { "gate_on", 1.0f }, { "gate_thresh", -38.0f }, { "comp_on", 1.0f },
                                  { "comp_thresh", -24.0f }, { "comp_ratio", 4.0f }, { "comp_makeup", 1.0f },
                                  { "lf_gain", 4.0f }, { "lmf_gain", -5.0f }, { "lmf_freq", 400.0f },
                                  { "hmf_gain", 3.0f }, { "hf_gain", -2.0f }, { "hpf", 50.0f } })
            setPlain (parameters, id, value);

        for (int tab = 0; tab < Visor::numTabs; ++tab)
        {
            auto& visor = *visors.add (new Visor (parameters));
            visor.setTab (tab);
            visor.setBounds (10 + tab * 276, 30, 262, 222);
            addAndMakeVisible (visor);
        }
        // The tab is one property of the processor: the last one set wins, so
        // set each Visor's tab again only after the feed below.
        feed();
        for (int tab = 0; tab < Visor::numTabs; ++tab)
            visors[tab]->setTab (tab);
        setSize (10 + 3 * 276, 262);
    }

private:
    // 120 ticks of bursts that open and close the gate, then a loud last one.
    void feed()
    {
        for (int tick = 0; tick < GateView::historyLength; ++tick)
        {
            const auto phase = (float) (tick % 30) / 30.0f;
            const auto peak = phase < 0.4f ? 0.5f * std::exp (-3.0f * phase) : 0.004f;
            const auto gateDb = peak < 0.0126f ? -18.0f : 0.0f;
            const auto compDb = peak > 0.1f ? -4.0f * peak / 0.5f : 0.0f;
            for (auto* visor : visors)
                visor->update ({ peak, peak * 0.9f, peak * 0.7f, peak * 0.6f, compDb }, gateDb);
        }
        for (auto* visor : visors)
            visor->update ({ 1.2f, 0.9f, 0.8f, 0.7f, -6.0f }, 0.0f);
    }

    TorvelAudioProcessor parameters;
    juce::OwnedArray<Visor> visors;
};

const SnapshotView::Registration visor {
    "visor", "the scope panel with each tab: gate history, compressor curve with its live point, EQ curve",
    [] (float scale) {
        VisorSheet sheet;
        return renderComponent (sheet, scale);
    }
};
} // namespace
} // namespace torvel::snapshot
