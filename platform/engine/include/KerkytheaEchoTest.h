/*
 * Test controls of the KerkytheaEcho engine library: an ordered log of the
 * KSDK_ calls received, and failure injection. Nothing here changes how the
 * engine behaves unless a test asks for it.
 */
#ifndef KERKYTHEA_ECHO_TEST_H
#define KERKYTHEA_ECHO_TEST_H

#include "KerkytheaEcho.h"

#include <stddef.h>

/* Forgets the log and every injected failure. */
KSDK_API void KSDKTest_Reset(void);
/* Starts (true) or stops (false) logging; logging is off until asked for. */
KSDK_API void KSDKTest_SetLogging(bool on);
KSDK_API int KSDKTest_GetCallCount(void);
/* One logged call as text: "KSDK_SetRealParameter(\"./a/b\", 1.5)". Null past the end.
 * Release with KSDK_Free. */
KSDK_API char* KSDKTest_GetCall(int call);
/* The whole log, one call a line. Release with KSDK_Free. */
KSDK_API char* KSDKTest_GetLog(void);
/* Makes the nth (1-based, counted from now) call of that function fail with
 * its failure answer (false, -1, null or 0). */
KSDK_API void KSDKTest_FailCall(const char* functionName, int nth);
/* KSDK_StartRendering answers true but the render never starts. */
KSDK_API void KSDKTest_SetNeverStart(bool on);
/* The nth (1-based, counted from now) thread the engine starts fails to
 * start, as when the system has none to give; 0 turns this off. */
KSDK_API void KSDKTest_FailThreadStart(int nth);
/* No render runs and no render's completion callback is still running: the
 * callback's effects are all there to see. When so, the render threads that
 * ended are joined. */
KSDK_API bool KSDKTest_IsIdle(void);
/* Every identifier function answers null. */
KSDK_API void KSDKTest_SetNullIdentifiers(bool on);
/* The engine's own log (plug-ins loaded or left out, textures a render could
 * not make), one line each, oldest first. Release with KSDK_Free. */
KSDK_API char* KSDKTest_GetEngineLog(void);
/* The bytes of the freed mesh lists the engine keeps for the next scene's. */
KSDK_API size_t KSDKTest_GetKeptBytes(void);

#endif
