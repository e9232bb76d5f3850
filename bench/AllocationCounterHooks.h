#pragma once
// Between the operator new of AllocationCounter.cpp and the census of AllocationCensus.cpp.

namespace bench {

// An operator new called from `caller`, for the census when one runs.
void CensusNoteNew(void* caller);

}  // namespace bench
