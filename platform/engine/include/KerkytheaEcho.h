/*
 * KerkytheaEcho: the render engine library's public interface.
 *
 * Conventions shared by every call:
 *  - Objects and parameters are addressed by narrow UTF-8 path strings.
 *    "./Ray Tracers/Active" starts from the engine's root; an identifier that
 *    the engine handed out (KSDK_GetModelIdentifier and its kin) starts from
 *    the object it names, and "/" + key walks down one level.
 *  - Commands go through KSDK_ParseMessage as path + "/" + command, arguments
 *    after one blank ("<identifier>/Set Omni Light"). Scene commands have no
 *    path: "Save <file>" writes the current scene (".xml" as text, ".kzx"
 *    zipped) in place of the file as a whole; when it answers false the
 *    earlier file is as it was and errno holds the reason.
 *  - Scene objects are counted by int index; adding and finding answer -1 on
 *    failure. Setters and messages answer true on success.
 *  - Every char* the engine returns belongs to the caller, who releases it
 *    with KSDK_Free. A null answer means "none".
 *  - Lists passed in are copied during the call.
 *  - Frames are 12 floats, three rows of four, row-major:
 *    [ r00 r01 r02 tx | r10 r11 r12 ty | r20 r21 r22 tz ] (metres).
 *    Colours are three floats (red, green, blue).
 *
 * Start-up token: KSDK_Init takes, besides the initialisation file path, a
 * token that the caller builds at run time and may free as soon as the call
 * returns. The token is the text KSDK_TOKEN_PREFIX followed by the decimal
 * value that KSDK_GetVersion answers, e.g. "KerkytheaEcho/1200". A token of
 * any other form makes KSDK_Init fail, so a mismatched engine build is caught
 * at start-up instead of halfway through a scene.
 *
 * The functions below appear in the order in which the extension's function
 * table resolves them.
 */
#ifndef KERKYTHEA_ECHO_H
#define KERKYTHEA_ECHO_H

#include <stdbool.h>

#if defined(__cplusplus)
#define KSDK_EXTERN extern "C"
#else
#define KSDK_EXTERN extern
#endif

#if defined(KERKYTHEA_ECHO_BUILD)
#define KSDK_API KSDK_EXTERN __attribute__((visibility("default")))
#else
#define KSDK_API KSDK_EXTERN
#endif

#define KSDK_TOKEN_PREFIX "KerkytheaEcho/"
#define KSDK_VERSION 1200

/* Runs on the engine's own thread when a render ends (finished or stopped). */
typedef void (*KSDK_RenderCallback)(void* user);

/* An engine model (scene model or material-library model), 0 for none. */
typedef void* KSDK_Handle;

/* Start and scenes */
KSDK_API bool KSDK_Init(const char* initFile, const char* token);
KSDK_API void KSDK_Shutdown(void);
KSDK_API int KSDK_GetVersion(void);
KSDK_API void KSDK_Free(void* engineString);
/* Drops data that no scene object uses any more (after a scene build). */
KSDK_API bool KSDK_CleanUp(void);
KSDK_API bool KSDK_NewScene(const char* sceneName);
KSDK_API bool KSDK_OpenScene(const char* sceneFile);
/* When it answers false, the progress text starts "Render settings not read",
 * followed by ": " and the reason where the file's markup was refused. */
KSDK_API bool KSDK_OpenRenderSettings(const char* settingsFile);

/* Rendering */
KSDK_API bool KSDK_SetRenderPriority(int priority);
/* threads, then four values the caller passes as 0, 0, 0, 4 */
KSDK_API bool KSDK_SetDistributedRendering(int threads, int servers, int port, int mode, int blockSize);
/* resolution is "<width>x<height>", e.g. "800x600" */
KSDK_API bool KSDK_SetActiveCamera(const char* cameraName, const char* resolution);
KSDK_API bool KSDK_SetActiveNthCamera(int camera, const char* resolution);
KSDK_API bool KSDK_StartRendering(KSDK_RenderCallback onFinished, void* user, int flags);
/* Copies the progress text (always terminated) and answers the fraction done, 0..1. */
KSDK_API float KSDK_GetProgress(char* text, int length);
KSDK_API bool KSDK_IsRendering(void);
KSDK_API bool KSDK_StopRendering(void);
KSDK_API bool KSDK_PauseRendering(void);
KSDK_API bool KSDK_ContinueRendering(void);
KSDK_API bool KSDK_ShowImage(void);
KSDK_API bool KSDK_SaveImage(const char* imageFile);
/* The engine's float RGB image (3 floats a pixel, row by row), owned by the engine. */
KSDK_API bool KSDK_GetImage(int* width, int* height, float** pixels, float* intensityScale);
/* The same image as 8-bit RGB, owned by the engine. */
KSDK_API bool KSDK_GetBitmap(int* width, int* height, unsigned char** pixels);

/* Parameters (path + "/" + key) */
KSDK_API bool KSDK_SetRealParameter(const char* path, float value);
KSDK_API bool KSDK_SetDoubleParameter(const char* path, double value);
KSDK_API bool KSDK_SetIntegerParameter(const char* path, int value);
KSDK_API bool KSDK_SetBooleanParameter(const char* path, bool value);
KSDK_API bool KSDK_SetStringParameter(const char* path, const char* value);
KSDK_API bool KSDK_SetRGBParameter(const char* path, float red, float green, float blue);
KSDK_API bool KSDK_SetTransformParameter(const char* path, const float frame[12]);
KSDK_API bool KSDK_GetRealParameter(const char* path, float* value);
KSDK_API bool KSDK_GetIntegerParameter(const char* path, int* value);
KSDK_API bool KSDK_GetBooleanParameter(const char* path, bool* value);
/* The value as text (any parameter type), null when there is no such parameter. */
KSDK_API char* KSDK_GetStringParameter(const char* path);
KSDK_API bool KSDK_GetRGBParameter(const char* path, float rgb[3]);
KSDK_API bool KSDK_GetTransformParameter(const char* path, float frame[12]);
KSDK_API bool KSDK_ParseMessage(const char* message);
KSDK_API bool KSDK_RenameObject(const char* path, const char* newName);

/* Scene objects.
 * KSDK_SetActiveContainer (0, null): new models go to the scene root;
 * (1, null): the next model added becomes a prototype container;
 * (1, {container model index, -1}): new models go inside that container. */
KSDK_API bool KSDK_SetActiveContainer(int mode, const int* container);
KSDK_API int KSDK_GetModels(void);
KSDK_API int KSDK_GetLights(void);
KSDK_API int KSDK_GetCameras(void);
KSDK_API KSDK_Handle KSDK_GetModel(int model);
KSDK_API int KSDK_AddModel(const char* name);
/* Makes the model an instance holder of the prototype container of that name. */
KSDK_API bool KSDK_LinkModelPrototype(int model, const char* prototypeName);
/* Adds one placement of the linked prototype. */
KSDK_API bool KSDK_AddModelInstance(int model, const float frame[12]);
KSDK_API int KSDK_AddLight(const char* name);
KSDK_API int KSDK_AddPinholeCamera(const char* name);
KSDK_API bool KSDK_RemoveModel(int model);
KSDK_API bool KSDK_RemoveLight(int light);
KSDK_API bool KSDK_RemoveCamera(int camera);
KSDK_API char* KSDK_GetSceneName(void);
KSDK_API char* KSDK_GetModelName(int model);
KSDK_API char* KSDK_GetModelSurfaceName(int model);
KSDK_API char* KSDK_GetModelMaterialName(int model);
KSDK_API char* KSDK_GetModelEmittanceName(int model);
KSDK_API char* KSDK_GetLightName(int light);
KSDK_API char* KSDK_GetCameraName(int camera);
KSDK_API int KSDK_FindModel(const char* name);
KSDK_API int KSDK_FindLight(const char* name);
KSDK_API int KSDK_FindCamera(const char* name);
KSDK_API bool KSDK_SetSceneName(const char* name);
KSDK_API bool KSDK_SetModelName(int model, const char* name);
KSDK_API bool KSDK_SetModelSurfaceName(int model, const char* name);
KSDK_API bool KSDK_SetModelMaterialName(int model, const char* name);
KSDK_API bool KSDK_SetModelEmittanceName(int model, const char* name);
/* Paths of the object, usable as the first part of a parameter path. */
KSDK_API char* KSDK_GetModelIdentifier(int model);
KSDK_API char* KSDK_GetModelSurfaceIdentifier(int model);
KSDK_API char* KSDK_GetModelMaterialIdentifier(int model);
KSDK_API char* KSDK_GetModelEmittanceIdentifier(int model);
KSDK_API char* KSDK_GetLightIdentifier(int light);
KSDK_API char* KSDK_GetCameraIdentifier(int camera);
KSDK_API bool KSDK_GetModelFrame(int model, float frame[12]);
KSDK_API bool KSDK_GetLightFrame(int light, float frame[12]);
KSDK_API bool KSDK_GetCameraFrame(int camera, float frame[12]);
KSDK_API bool KSDK_SetModelFrame(int model, const float frame[12]);
KSDK_API bool KSDK_SetLightFrame(int light, const float frame[12]);
KSDK_API bool KSDK_SetCameraFrame(int camera, const float frame[12]);

/* Meshes. Indices are 0-based; an index outside the vertex list is refused. */
KSDK_API bool KSDK_SetModelTriangularMesh(int model);
/* The model's surface shares the mesh of the source model. */
KSDK_API bool KSDK_SetModelSurfaceInstance(int model, int sourceModel);
KSDK_API bool KSDK_PreAllocateModelTriangularMesh(int model, int vertices, int normals, int triangles);
KSDK_API bool KSDK_SetMeshVertex(int model, int vertex, float x, float y, float z);
KSDK_API bool KSDK_SetMeshNormal(int model, int normal, float x, float y, float z);
KSDK_API bool KSDK_SetMeshTriangle(int model, int triangle, int a, int b, int c);
/* Appends a triangle of three new vertices (9 floats). */
KSDK_API bool KSDK_AddMeshFace(int model, const float corners[9]);
KSDK_API bool KSDK_SetMeshVertexList(int model, int count, const float* xyz);
KSDK_API bool KSDK_SetMeshNormalList(int model, int count, const float* xyz);
/* count is 3 x the number of triangles */
KSDK_API bool KSDK_SetMeshIndexList(int model, int count, const int* indices);
/* count u v pairs: one per vertex, or one per triangle corner in triangle order */
KSDK_API bool KSDK_SetMapChannel(int model, int count, const float* uv);
/* Appends a triangle of existing vertices. */
KSDK_API bool KSDK_AddMeshIndexedFace(int model, int a, int b, int c);

/* Material libraries */
KSDK_API bool KSDK_OpenMaterialLibrary(const char* libraryFile);
KSDK_API int KSDK_GetMaterialLibraries(void);
KSDK_API bool KSDK_RemoveMaterialLibrary(int library);
KSDK_API char* KSDK_GetMaterialLibraryName(int library);
KSDK_API int KSDK_GetMaterialLibraryModels(int library);
KSDK_API char* KSDK_GetMaterialLibraryModelName(int library, int material);
KSDK_API KSDK_Handle KSDK_GetMaterialLibraryModel(int library, int material);
KSDK_API KSDK_Handle KSDK_GetMaterialLibraryModelByName(int library, const char* name);
KSDK_API int KSDK_FindMaterialLibrary(const char* name);
KSDK_API int KSDK_FindMaterialLibraryModel(int library, const char* name);
/* flags 1: material, surface settings and emittance; 0: material only */
KSDK_API bool KSDK_CopyAppearance(KSDK_Handle from, KSDK_Handle to, int flags);
KSDK_API bool KSDK_CopyShape(KSDK_Handle from, KSDK_Handle to);

#endif
