#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// Where the bytes of an archive file go once its compression is undone, with the ends of its
// gzip members, which in a WARC file are the ends of its records.
class ArchiveStream {
  public:
    virtual ~ArchiveStream() = default;
    virtual void Feed(std::string_view bytes) = 0;
    // The gzip member in hand ended well.
    virtual void EndMember() = 0;
    // The gzip member in hand is corrupt: what came of it is not to be trusted.
    virtual void AbandonMember() = 0;
    // The file ended (after a last member, or inside one).
    virtual void EndInput() = 0;
    // Damage in the file that belongs to no record: gzip data that is not a member, say.
    virtual void ReportDamage(const std::string& message) = 0;
    // The input in hand is of a format the stream does not read: the rest of it is not wanted.
    virtual bool InputRefused() const = 0;
};

}  // namespace tolvane
