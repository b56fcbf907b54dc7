// Writing a saved file so that a crash or a power cut at any moment leaves either the old file
// or the new one whole, never a mix, and telling the run when a save was lost.
//
// `Replace` writes a temporary file beside the target, flushes it to the disk, renames it over
// the target and flushes the folder, so the rename itself is kept too. On any failure the
// target is left as it was, the temporary file is removed, and the failure is counted.
// `FailedWrites` only ever grows, so a caller compares two readings instead of resetting it.
// `CheckWritableFolder` makes the folder and proves it takes a file, before anything is saved.
// Files in the scratch folder (one the run deletes when it ends) are written over in place, with
// no flush and no rename: nothing in it outlives the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::durable_file {

// Replaces `path` with `text`; on failure returns why ("cannot write <temp>: <reason>").
std::optional<std::string> Replace(const std::string& path, const std::string& text);

// The folder a file is in, as its path names it ("." for none), read off the text without
// taking memory.
std::string_view FolderOf(std::string_view path);

// Failed `Replace` calls since the process started.
int FailedWrites();
// Files `Replace` wrote since the process started.
int Writes();
// Flushes to the disk `Replace` made since the process started.
int Flushes();

// Names the folder whose files are thrown away at the end of the run; empty for none. A new host
// puts it back to none.
void SetScratchFolder(const std::string& folder);

// Creates `folder` if needed and writes and removes a probe file in it; on failure returns why.
std::optional<std::string> CheckWritableFolder(const std::string& folder);

}  // namespace platform::durable_file
