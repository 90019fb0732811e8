#pragma once
// What of a secret may reach a log: never a password, at most a token's first characters.
// Window-free and thread-safe; used by every writer that logs addresses, bodies or replies.
#include <string>

// The token as it may be logged: its first characters (at most 6, at most a quarter of it) and
// its length, e.g. "k3q9zx...(24)". Empty for an empty token.
std::string LoggableToken(const std::string& token);

// text with its secrets replaced, everything else kept byte for byte:
// - JSON string values under a key naming a password ("password", "newPassword", "accountpwd",
//   any key holding "pass" or "pwd", any case) become "******";
// - JSON string values under a key holding "token" become their loggable form;
// - the same names as address parameters ("?token=...&", "&pwd=...") likewise;
// - every other occurrence of currentToken (the session's token, when at least 8 long).
std::string MaskSecrets(const std::string& text, const std::string& currentToken = std::string());
