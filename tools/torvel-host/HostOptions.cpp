/*
 * Turns the command line into a HostOptions value and holds the matching usage text. One pass
 * walks the arguments from left to right: an option that takes a value also consumes the argument
 * after it, and the first bare argument becomes the plug-in path. A bad argument ends the pass at
 * once with the reason in error. The rate, block size, channel count and presence of a plug-in are
 * checked after the last argument, so options and plug-in may come in any order.
 */
#include "HostOptions.h"

namespace torvel
{
juce::String hostUsage()
{
    // The figures in brackets repeat the initialisers in HostOptions (48000, 512, 2 and 1), so a
    // changed default has to be changed in both places.
    return "usage: torvel-host <plugin.vst3> [options]\n"
           "  --rate <Hz>             sample rate (48000)\n"
           "  --block <samples>       block size (512)\n"
           "  --channels <1|2>        mono or stereo (2)\n"
           "  --set <id>=<text>       set a parameter by its string ID, from the text a user would type\n"
           "                          (a plain value, or a choice by name); repeatable\n"
           "  --get <id>              print a parameter's value and text; repeatable\n"
           "  --list                  print every parameter\n"
           "  --in <file.wav>         render this file (default: a generated test signal)\n"
           "  --seconds <s>           length of the generated signal (1)\n"
           "  --out <file.wav>        render to this file\n"
           "  --save-state <file>     write the plug-in's state after setting parameters\n"
           "  --load-state <file>     restore this state before setting parameters\n"
           "  --editor                open the editor in a window (needs a display), report its size, close it\n"
           "  --editor-resize <W>x<H> resize the open editor from the host side, report the size it took;\n"
           "                          repeatable, implies --editor\n"
           "  --editor-reopen         close and reopen the editor, report its size; implies --editor\n"
           "  --editor-impose <W>x<H> like --editor-resize, but the host imposes the size without asking the\n"
           "                          view's constraint; the editor is then opened through its VST3 view\n"
           "                          directly and the stored \"uiScale\" is reported after each resize\n"
           "  --editor-picture <file> write a PNG of the editor's window after the resizes; implies --editor\n";
}

// Success is judged by error still being empty at the end, so the caller must pass in an empty
// string. Repeating an option that holds one value overwrites the earlier one, while --set, --get
// and the two resize options append in command-line order.
std::optional<HostOptions> parseHostOptions (const juce::StringArray& args, juce::String& error)
{
    HostOptions options;
    bool havePlugin = false;

    for (int i = 0; i < args.size(); ++i)
    {
        // A reference to the option's own element: it still names the option after next() has
        // moved i on, which the error messages below rely on.
        const auto& arg = args[i];
        // Moves the loop's own index, so the value is not looked at again as an argument. The
        // value is taken as it stands, even when it begins with dashes.
        auto next = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
            {
                error = "missing value after " + arg;
                return std::nullopt;
            }
            return args[++i];
        };
        auto fileArg = [&] (juce::File& target) {
            if (auto v = next())
            {
                // A relative path is resolved against the working directory, while an absolute
                // path replaces it. Whether the file exists is not checked here.
                target = juce::File::getCurrentWorkingDirectory().getChildFile (*v);
                return true;
            }
            return false;
        };

        if (arg == "--rate")
        {
            auto v = next();
            if (! v) return std::nullopt;
            // Text that does not start with a number reads as 0, which the range check after the
            // loop refuses. The same holds for the block size and the channel count.
            options.sampleRate = v->getDoubleValue();
        }
        else if (arg == "--block")
        {
            auto v = next();
            if (! v) return std::nullopt;
            options.blockSize = v->getIntValue();
        }
        else if (arg == "--channels")
        {
            auto v = next();
            if (! v) return std::nullopt;
            options.channels = v->getIntValue();
        }
        else if (arg == "--seconds")
        {
            auto v = next();
            if (! v) return std::nullopt;
            options.seconds = v->getDoubleValue();
        }
        else if (arg == "--set")
        {
            auto v = next();
            if (! v) return std::nullopt;
            if (! v->contains ("="))
            {
                error = "--set expects <id>=<value>";
                return std::nullopt;
            }
            // Splits at the first equals sign only: "mode=a=b" gives the ID "mode" and the text
            // "a=b", and "mode=" gives an empty text.
            options.parameterValues.emplace_back (v->upToFirstOccurrenceOf ("=", false, false),
                                                  v->fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--get")
        {
            auto v = next();
            if (! v) return std::nullopt;
            options.parametersToPrint.push_back (*v);
        }
        else if (arg == "--list")
            options.listParameters = true;
        else if (arg == "--editor")
            options.openEditor = true;
        else if (arg == "--editor-reopen")
            options.openEditor = options.reopenEditor = true;
        else if (arg == "--editor-resize" || arg == "--editor-impose")
        {
            auto v = next();
            if (! v) return std::nullopt;
            // "800x600" gives 800 and 600, and a capital X works too. Without an x the height text
            // is empty and reads as 0.
            const int width = v->upToFirstOccurrenceOf ("x", false, true).getIntValue();
            const int height = v->fromFirstOccurrenceOf ("x", false, true).getIntValue();
            if (! v->containsIgnoreCase ("x") || width < 1 || height < 1)
            {
                error = arg + " expects <width>x<height>";
                return std::nullopt;
            }
            // The size before the append is the index the new entry will get, so this must come
            // before emplace_back. A plain resize followed by an imposed one leaves {1} in the
            // set.
            if (arg == "--editor-impose")
                options.imposedResizes.insert (options.editorResizes.size());
            options.editorResizes.emplace_back (width, height);
            options.openEditor = true;
        }
        else if (arg == "--editor-picture")
        {
            if (! fileArg (options.editorPicture)) return std::nullopt;
            options.openEditor = true;
        }
        else if (arg == "--in")
        {
            if (! fileArg (options.inputFile)) return std::nullopt;
        }
        else if (arg == "--out")
        {
            if (! fileArg (options.outputFile)) return std::nullopt;
        }
        else if (arg == "--save-state")
        {
            if (! fileArg (options.saveStateFile)) return std::nullopt;
        }
        else if (arg == "--load-state")
        {
            if (! fileArg (options.loadStateFile)) return std::nullopt;
        }
        else if (arg.startsWith ("--"))
        {
            // This test has to stay ahead of the plug-in branch, or a mistyped option would be
            // taken for the plug-in's path.
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else if (! havePlugin)
        {
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
            havePlugin = true;
        }
        else
        {
            error = "unexpected argument " + arg;
            return std::nullopt;
        }
    }

    // One problem is reported at a time, a missing plug-in before a value out of range.
    if (! havePlugin)
        error = "no plug-in given";
    else if (options.sampleRate <= 0.0 || options.blockSize < 1 || (options.channels != 1 && options.channels != 2))
        error = "rate, block size or channel count out of range";
    if (error.isNotEmpty())
        return std::nullopt;
    return options;
}
} // namespace torvel
