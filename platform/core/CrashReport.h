#pragma once
// The host's report of a crash: a program that dies of a signal (a bad
// memory access, an abort) first writes to stderr what it died of, the last
// few failures that may explain it, and the calls that led there.

namespace host {

// Keeps a failure for the report, such as a lookup that found nothing; the
// same text is kept once while it is among the last few.
void NoteFailure(const char* szText);

}  // namespace host
