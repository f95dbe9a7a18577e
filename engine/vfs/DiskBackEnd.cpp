#include "vfs/DiskBackEnd.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "zkplatform/ZkPaths.h"

CDiskBackEnd::~CDiskBackEnd() { Close(); }

bool CDiskBackEnd::Open(const char* name, const char* mode) {
  Close();
  if (!name || !mode) return false;
  struct stat status {};
  m_stream = ZkFileOpen(name, mode, &status);
  if (!m_stream) return false;
  // A buffer of its own spares stdio asking the system for the file's block size.
  if (!m_buffer) m_buffer = std::make_unique<char[]>(kBufferSize);
  setvbuf(m_stream, m_buffer.get(), _IOFBF, kBufferSize);
  // The size the system already knows: seeking to the end and back would cost stdio a read of
  // a file's last block, made again when the reader gets there.
  off_t end = -1;
  if (S_ISREG(status.st_mode))
    end = status.st_size;
  else if (fseeko(m_stream, 0, SEEK_END) == 0)
    end = ftello(m_stream);
  // Back to the start, and for a file stdio did not seek: it does not know the position it
  // opened at until a seek tells it, and until then every Tell asks the system, and every seek
  // back, even within the block it holds, seeks the file and reads the block again.
  rewind(m_stream);
  m_length = end < 0 ? 0 : end > off_t(UINT(-1)) ? UINT(-1) : UINT(end);
  return true;
}

UINT CDiskBackEnd::Read(void* buffer, UINT size, UINT count) {
  if (!m_stream || !buffer) return 0;
  return UINT(fread(buffer, size, count, m_stream));
}

UINT CDiskBackEnd::Write(const void* buffer, UINT size, UINT count) {
  if (!m_stream || !buffer) return 0;
  return UINT(fwrite(buffer, size, count, m_stream));
}

int CDiskBackEnd::Seek(LONG offset, int origin) {
  if (!m_stream || origin < SEEK_SET || origin > SEEK_END) return -1;
  return fseek(m_stream, offset, origin);
}

LONG CDiskBackEnd::Tell() { return m_stream ? LONG(ftell(m_stream)) : -1; }

int CDiskBackEnd::Getc() { return m_stream ? fgetc(m_stream) : -1; }

int CDiskBackEnd::Peek() {
  if (!m_stream) return -1;
  int c = fgetc(m_stream);
  if (c != EOF) ungetc(c, m_stream);
  return c;
}

int CDiskBackEnd::Close() {
  int result = m_stream ? fclose(m_stream) : 0;
  m_stream = nullptr;
  m_length = 0;
  return result;
}
