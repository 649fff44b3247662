// Sources that came from tape: taking in a batch capture, and consolidating. Main thread only.
#pragma once

#include <span>
#include <string_view>

#include "editor/model/library.h"

struct BatchCaptureRecord;

namespace corvel {

// Connects the captured files to the sources that stood for them, or to new ones in the capture bin, and
// drops the capture bin's entries that were not captured. Empties the undo history.
void UpdateCapturedItems(std::span<const BatchCaptureRecord> clips);

struct ConsolidateOptions {
    bool deleteOriginals = false;
    bool keepUnchanged = false;   // delete no file of a clip that is used whole
    bool trimsNotInComp = false;  // keep the bin items of clips that the composition does not use
    bool trimsInComp = false;     // keep the bin items of clips that it uses
    int leadIn = 0;               // frames
    int leadOut = 0;
};

// Replaces each tape source by one offline source for each stretch that the project uses.
void RelinkSources(const ConsolidateOptions& options);

// Whether the source's first item lies in the bin or, with recurse, in a bin inside it.
bool MatchesBatchFilter(const SourceStruct* source, std::string_view binPath, bool recurse);

// The first audio-only (audio) or video-only media source of that stretch of tape.
SourceStruct* FindSourceByTape(const LibraryList& list, std::string_view tapeName, int tapeStart,
                               int tapeLength, bool audio);
// Another source whose final or thumbnail file has the same base name.
SourceStruct* FindSameFile(const LibraryList& list, const SourceStruct* source);
// Compares the names without directory, extension or case.
bool BaseNamesEqual(std::string_view a, std::string_view b);
// Puts the suffix before the extension of both file names.
void SplitSequenceName(SourceStruct* source, std::string_view suffix);

}  // namespace corvel
