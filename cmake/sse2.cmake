# The floating-point flags of the 32-bit x86 builds: SSE2 arithmetic, since
# x87's extended precision would change the last bits of a double, and with
# them printed digits.
set(sse2_flags "-msse2 -mfpmath=sse")
