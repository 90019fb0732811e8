#include "uploader/UploadAgent.h"

// The agent reads no arguments.
int main() {
    return AgentMain();
}
