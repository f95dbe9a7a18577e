/*
 * Checks that DXGetErrorString9 and DXGetErrorDescription9 turn each listed HRESULT into the
 * expected symbolic name and description. Two rows give their codes as raw numbers, and one code
 * matches no entry. The test then pins the numeric values of several Direct3D and D3DX error
 * constants.
 */
#include <gtest/gtest.h>

#include "d3d9.h"
#include "d3dx9core.h"
#include "dxerr9.h"

namespace {

TEST(ErrorTextTest, NamesAndDescribesResultCodes) {
  // Each row pairs a code with the exact strings expected back. EXPECT_STREQ compares text, so
  // case and wording matter. The last row checks the fallback of "Unknown" and "n/a" for a code
  // that no entry matches.
  struct {
    HRESULT code;
    const char* name;
    const char* description;
  } cases[] = {
      {D3D_OK, "S_OK", "The function completed successfully"},
      {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "Invalid call"},
      {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "Device lost"},
      {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "Device not reset"},
      {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "Not available"},
      {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "Out of video memory"},
      {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING", "Was Still Drawing"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Ran out of memory"},
      {static_cast<HRESULT>(0x8007001E), "DIERR_INPUTLOST", "Access to the input device has been lost"},
      {static_cast<HRESULT>(0x88780096), "DSERR_BUFFERLOST", "The buffer memory has been lost"},
      {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA", "The data is not valid"},
      {D3DXERR_CANNOTMODIFYINDEXBUFFER, "D3DXERR_CANNOTMODIFYINDEXBUFFER",
       "The index buffer cannot be changed"},
      {D3DXERR_CANNOTREMOVELASTITEM, "D3DXERR_CANNOTREMOVELASTITEM",
       "The last item cannot be removed"},
      {static_cast<HRESULT>(0x8BADF00D), "Unknown", "n/a"},
  };
  // Both lookups run for every row, and EXPECT rather than ASSERT lets every mismatch be reported
  // in one run.
  for (const auto& c : cases) {
    EXPECT_STREQ(c.name, DXGetErrorString9(c.code));
    EXPECT_STREQ(c.description, DXGetErrorDescription9(c.code));
  }
  // The documented encodings of the codes themselves.
  EXPECT_EQ(static_cast<HRESULT>(0x8876086C), D3DERR_INVALIDCALL);
  EXPECT_EQ(static_cast<HRESULT>(0x88760868), D3DERR_DEVICELOST);
  EXPECT_EQ(static_cast<HRESULT>(0x8876021C), D3DERR_WASSTILLDRAWING);
  EXPECT_EQ(static_cast<HRESULT>(0x88760B54), D3DXERR_CANNOTMODIFYINDEXBUFFER);
  EXPECT_EQ(static_cast<HRESULT>(0x88760B59), D3DXERR_INVALIDDATA);
  EXPECT_EQ(static_cast<HRESULT>(0x88760B5C), D3DXERR_CANNOTREMOVELASTITEM);
}

}  // namespace
