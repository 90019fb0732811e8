#pragma once
// Where the database wrapper reports failures. The program points it at its own log (the client
// at its run log, the agent at its console); a test points it at a recorder. Until then lines go
// to the debugger trace. The sink is called from whichever thread hit the failure.
#include <string>

using SqlLogSink = void (*)(const std::string& utf8Line);

void SetSqlLogSink(SqlLogSink sink);  // nullptr restores the debugger trace
void SqlLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
