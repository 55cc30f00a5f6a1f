#pragma once

#include <juce_core/juce_core.h>

// The user's Documents folder (XDG_DOCUMENTS_DIR, else ~/Documents), or an
// invalid File when it cannot be determined. Never the filesystem root and
// never a path relative to the host's working directory.
juce::File getUserDocumentsFolder();
