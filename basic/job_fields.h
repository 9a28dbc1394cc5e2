#pragma once
// Job type and credential fields of the PrintTicket: the schedule's time value.
#include "quil/property.h"

// "SchedulePrintDateTime" := the time value of "SchedulePrintDate" (eight
// digits: year, month, day) and "SchedulePrintTime" (four: hour, minute);
// then "Scheduled" goes. An empty date means no moment was chosen: no
// "SchedulePrintDateTime" is left. Otherwise a field whose place lies past
// the end of its text reads as 0, and fields that name no moment make
// Quil::DateTime raise Quil::Exception, which reaches the caller.
void ConvertSchedulePrintDateTime(Quil::Property& settings);
