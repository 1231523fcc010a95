// The crash hook: attaches the evidence of the request that was running to the report.
#pragma once

class CCrashHandler;

int OnCrashReport(CCrashHandler* handler);
