#pragma once
// The alert log: failures that must not interrupt the user leave one time-stamped line in
// a daily (or monthly, or yearly) file of the installation's "Log" folder.
#include <string_view>

namespace krp {

// Appends "[YYYY/MM/DD hh:nn:ss:zzz] " + text (in the process's date and time
// separators) to Log\Alert_<name>_<stamp>.log, the stamp being today's yyyymmdd for period
// "D" and any other letter, yyyymm for "M", yyyy for "Y"; a name with a "." gets no
// ".log". The Log folder is under the client installation folder, else the server's, else
// the host executable's folder, and is created when missing. False when the line could
// not be written, or when the file's full name is longer than 255 characters; it never
// raises.
bool WriteAlertLog(std::string_view name, std::string_view text, std::string_view period);

}  // namespace krp
