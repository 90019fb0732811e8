#include "api/httpRequest_Log.h"

#include "api/httpResponse.h"

httpRequest_LogList::httpRequest_LogList() : httpRequest(127, "/log/list", BodyKind::JsonEnvelope) {}

httpRequest_FtpList::httpRequest_FtpList() : httpRequest(128, "/ftp/list", BodyKind::JsonEnvelope) {}

httpRequest_FtpUpLoad::httpRequest_FtpUpLoad() : httpRequest(129, "/ftp/upload", BodyKind::JsonEnvelope) {}
