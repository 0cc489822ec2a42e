// The record kernels built for AVX2 (this file alone is compiled with -mavx2): it uses
// nothing of the standard library that another file could take this build of.
#include "conversion/record_kernels.h"
#include "conversion/record_scan_paths.h"

#if !defined(__AVX2__)
#error "record_scan_avx2.cpp is to be compiled for AVX2"
#endif

namespace brisolt {

extern const ScanPath kAvx2ScanPath{SimdPath::Avx2, ScanChunks<Avx2, false>, ScanChunks<Avx2, true>,
                                    ReshapeUsual<Avx2>, WriteSse2Result};

}  // namespace brisolt
