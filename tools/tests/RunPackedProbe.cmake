# Packs the probe program and runs it under Wine: every check it prints must hold, and the
# packed program must be smaller than the one it was made from.
#   -DPACKER= -DUNPACKER= -DPROBE= -DEMULATOR= -DWORK=
file(MAKE_DIRECTORY "${WORK}")
set(packed "${WORK}/packed-probe.exe")
execute_process(COMMAND "${PACKER}" --unpacker "${UNPACKER}" --caption "Packed probe" "${PROBE}" "${packed}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orvu-exe-pack failed (${rc})")
endif()
file(SIZE "${PROBE}" before)
file(SIZE "${packed}" after)
message(STATUS "probe: ${before} bytes, packed ${after}")
if(NOT after LESS before)
  message(FATAL_ERROR "the packed probe is not smaller")
endif()

execute_process(COMMAND "${EMULATOR}" "${packed}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "packed probe said:\n${out}")
if(NOT rc EQUAL 0 OR out MATCHES "FAIL" OR NOT out MATCHES "0 failed")
  message(FATAL_ERROR "the packed probe failed (exit ${rc}):\n${out}${err}")
endif()
