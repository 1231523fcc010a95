#include "app/CrashReport.h"

#include "app/MayaApp.h"
#include "bindings/HostApi.h"

int OnCrashReport(CCrashHandler* handler) {
  CStringArray files;

  const CString readFile = theApp.GetProfileString(u"settings", u"readfile");
  if (fileExists(readFile)) files.Add(readFile);
  theApp.WriteProfileString(u"settings", u"readfile", u"");

  if (theApp.m_pWritingScene) {
    const CString dumpPath = fileCreateTmpName(u"Trabble.obj", 0);
    C3DIo writer(CFileNameSpec(dumpPath, 0), 0, nullptr);
    writer.SetFlag(2, true);
    if (writer.Save(true, theApp.m_pWritingScene, nullptr)) files.Add(dumpPath);
  }

  if (!files.IsEmpty()) {
    handler->SetFlags(258);
    handler->AddFiles(files);
  } else {
    handler->SetFlags(257);
  }
  return 1;
}
