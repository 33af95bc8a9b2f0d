/*
 * Parses a track's JSON into a TrackFile, putting the source's name in front of any parse error.
 */
#include "content/tracks/track_file.h"

#include "engine/base/json.h"

#include <fmt/format.h>

namespace cs {

Status ReadTrackFile(std::string_view text, std::string_view source, TrackFile& out) {
  if (Status read = FromJson(text, out); !read) return Status::Failure(fmt::format("{}: {}", source, read.Message()));
  return Status::Success();
}

}  // namespace cs
