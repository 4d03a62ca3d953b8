#pragma once
// The report server's periodic jobs. A request whose record carries a schedule and dynamic
// field entries ([0..4]) is kept with them, and the server tells when its runs fall and the
// condition values each run is given. (The reference server produces no reports, so a run
// is a moment and its conditions, nothing more.)
//
// How a schedule repeats (lib/PeriodicSchedule.h: ComputeFirstRun, RunDay):
// - every N days, or N weeks: from the first run, every N or 7 × N days;
// - every M months: in every M-th month from the first run's, on the same day (a month
//   without it: its last day), or on the same n-th or last weekday;
// - every H hours and M minutes: every day from the start date;
// - each run day runs at the execution time of day, and the hour-and-minute cycle again
//   every H hours and M minutes after it until the day ends.
// Runs are counted from the first, whenever the server is asked, so a job that ends after
// N repetitions has N runs in all; an end date ends it after that day's runs. Each run sees
// the condition array of the record with the dynamic field entries applied for its day
// (ApplyDynamicFields), so a "previous month" range moves month by month.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "partners/PartnerStore.h"
#include "platform/Variant.h"

namespace krp::partners {

// The most runs one NextRuns answers.
inline constexpr int kMaxNextRuns = 1000;

// Why a periodic record cannot be run, in words for ErrorDescript (UTF-8): a malformed
// schedule, unreadable dates, or dynamic field entries that cannot be applied. Nothing for a
// record that can be run, and for any value that is no [0..4] array (not periodic, or the
// record check's to refuse).
std::optional<std::string> PeriodicJobRefusal(const Variant& record);

// Gives a store made before periodic jobs were kept the table that keeps them.
void PreparePeriodicJobs(PartnerStore& store);
// Keeps the schedule of an accepted periodic record under its job; inside the caller's
// transaction, so that a job is kept whole or not at all.
void KeepPeriodicJob(PartnerStore& store, std::int64_t jobNo, const Variant& record);

struct ScheduledRun {
  TDateTime At;
  Variant Values;  // the condition array as this run sees it
};
// The next runs of a kept periodic job at or after the store's clock, at most count.
// Raises EOleError when the job is no kept periodic job.
std::vector<ScheduledRun> NextRuns(const PartnerStore& store, std::int64_t jobNo, int count);

// The report server's NextRuns(job number, count): the job number as the server answered it
// (a text; an integer too), so "1" and "00000001" name one job; count 0..kMaxNextRuns.
// Answers [0..k-1], each [date-time of the run, its condition array]. Raises EOleError
// naming what is wrong with the arguments or the job.
Variant NextRunsReply(const PartnerStore& store, const Variant& job, const Variant& count);

}  // namespace krp::partners
