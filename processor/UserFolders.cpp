/*
 * Asks JUCE for the Documents location and passes it on only when it is an absolute path other
 * than the root.
 */
#include "UserFolders.h"

juce::File getUserDocumentsFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto path = documents.getFullPathName();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || documents == juce::File ("/"))
        return {};
    return documents;
}
