#ifndef TARNIVEL_H
#define TARNIVEL_H

/*
 * tarnivel: the PDF library of the split and join tools.
 *
 * Paths and passwords are NUL-terminated UTF-8 byte strings; an empty
 * password means none. Results below 0 are failures; a result of
 * TARNIVEL_SYSTEM_ERROR or below is a failure of the system while an output
 * was read or written, TARNIVEL_SYSTEM_ERROR minus the error number (errno),
 * or one of the failures below, so the caller can say why. An output is
 * written to the path given, from its start: the caller gives the path of
 * a temporary file that it puts in place once the call succeeded (a failed
 * call may leave part of a document there). An output path that names one
 * of the call's inputs is refused. An output that takes over a source's
 * encryption is opened again with the password that opened that source
 * before the call succeeds. Calls on different handles may run on
 * different threads at the same time; one handle is used by one thread at
 * a time.
 */

#if defined(_WIN32)
#define TARNIVEL_API __declspec(dllexport)
#else
#define TARNIVEL_API __attribute__((visibility("default")))
#endif

#define TARNIVEL_SYSTEM_ERROR (-1000)
/* The password does not open the document (or none was given for a
 * document that needs one). */
#define TARNIVEL_PASSWORD_ERROR (-2)
/* The file is no PDF, or is damaged beyond what can be repaired. */
#define TARNIVEL_DAMAGED_ERROR (-3)
/* No page can be found in the document (its page tree is lost). */
#define TARNIVEL_NO_PAGES_ERROR (-4)
/* The encrypted output was written but does not open again with its
 * password, so its pages could not be read. */
#define TARNIVEL_CHECK_ERROR (-5)

#ifdef __cplusplus
extern "C" {
#endif

/* Opens a source document for taking pages out of it. Null when the file
 * cannot be opened or read as a PDF, no page of it can be found, or it needs
 * a password and the password does not open it (a document that opens
 * without one ignores it). */
TARNIVEL_API void *PdfOpenSplit(const char *path, const char *password);

/* Why the last PdfOpenSplit of the calling thread gave no handle: one of the
 * failure results above (-1 when no reason is known), or 0 when it opened. */
TARNIVEL_API int PdfGetOpenSplitError(void);

/* The number of pages of the open source, or -1 without a valid handle. */
TARNIVEL_API int PdfGetSrcPageCount(void *handle);

/* Writes a new document holding the listed pages (indexes from 0, in the
 * order given; a page may be listed more than once). Only the resources
 * those pages use are copied; streams are copied without recompressing;
 * links between kept pages, annotations and form fields keep working; the
 * source's encryption is kept. Returns the number of pages written, or -1
 * (no page, an index outside the source, or the output not written). */
TARNIVEL_API int PdfExtractPageToFile(void *handle, const char *outPath, int count, int *pages);

/* Writes a new document in which every page of the source, as shown (its
 * crop box, turned by its rotation), is cut into horizontal x vertical equal
 * pieces, each piece a page of its own: `horizontal` pieces side by side
 * across the width, `vertical` pieces stacked down the height, in reading
 * order (left to right, then top to bottom). Each page's drawing is stored
 * once and shown through every piece, so the output stays about the size of
 * the source. Visible annotations are drawn into the pieces and links are
 * kept where they fall. Returns the number of pages written, or -1 (a count
 * below 1, a source without pages, more than 200000 output pages, or the
 * output not written). */
TARNIVEL_API int PdfSplitPageToFile(void *handle, const char *outPath, int horizontal, int vertical);

/* Releases the handle. 0, or -1 without a valid handle. */
TARNIVEL_API int PdfCloseSplit(void *handle);

/* Starts a new, empty output document. Null on failure. */
TARNIVEL_API void *PdfOpenMerge(void);

/* Appends every page of the source, in order. Returns the number of pages
 * appended, or a failure result (the source not opened; nothing of it is
 * kept then).
 * Sources are read again when the output is written, so they must stay in
 * place until then; files are not held open beyond the first few sources. */
TARNIVEL_API int PdfMergePageToFile(void *handle, const char *srcPath, const char *password);

/* With a path: writes the output built so far and returns 0, or -1 when it
 * holds no page or cannot be written. The output is protected like the first
 * source that needs a password to open, else like the first protected one. With a null path nothing is written. In both
 * cases the handle is released. */
TARNIVEL_API int PdfCloseMerge(void *handle, const char *outPath);

#ifdef __cplusplus
}
#endif

#endif
