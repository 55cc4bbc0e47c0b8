// The rows a run rejects: those its target refused for an error of their own (a constraint, a
// conversion, a value too long), kept in the reject file (Target_RejectFile) and counted against
// the run's budget (Target_MaxErrors), so that a load goes on past them. The source rows bound
// and not yet final (a block waiting to be written, a batch not yet committed) are kept here,
// because the row a failure meets may be one written again after rows read since.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Variant.h"
#include "engine/RejectFile.h"

namespace quorvane {

class Record;
class TSection;

class RowRejects {
  public:
    // Rejects are taken when the section names a reject file or a budget above 0.
    explicit RowRejects(const TSection& section);

    bool Enabled() const { return enabled_; }

    // Opens the reject file, its columns named by the source's fields. Raises the file's error.
    void Open(const Record& source, const std::string& date);
    const std::string& Path() const { return path_; }

    // The source row just read, with its number in the source (from 1), is bound.
    void Bound(const Record& row, long long number);
    // The row bound last was not written and needs no keeping (it changed nothing).
    void DropLast();
    // The first `rows` rows kept, or all of them, are written or rejected for good.
    void Final(std::size_t rows);
    void FinalAll();
    // The kept row `index` is being written again; a failure now is that row's.
    void Replaying(std::size_t index) { replaying_ = index; }
    void EndReplay() { replaying_.reset(); }

    // The failing row goes into the reject file with its error. True when the budget allows
    // it, so the run goes on; false when it was one too many and the run fails.
    bool Reject(const std::string& error);
    long long Count() const { return count_; }
    // The failing row's number in the source.
    long long FailingRowNumber() const;

  private:
    struct KeptRow {
        std::vector<Variant> values;
        long long number;
    };
    const KeptRow& FailingRow() const;

    bool enabled_;
    std::string setting_;
    std::string iniFolder_;
    std::string sectionName_;
    long long budget_;  // rows that may be rejected; -1 without a limit
    std::string path_;
    std::unique_ptr<RejectFile> file_;
    std::vector<KeptRow> kept_;
    std::size_t size_ = 0;  // rows of kept_ in use; those beyond keep their storage for later
    std::optional<std::size_t> replaying_;
    long long count_ = 0;
};

}  // namespace quorvane
