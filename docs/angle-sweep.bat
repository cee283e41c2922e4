@echo off
rem The angle sweep: one launch (a tennis ball at 20 m/s, time step 0.01 s)
rem at five angles, each run's myfile.txt kept as angle-DEGREES.txt in this
rem folder. No viewer is opened and the trace is not shown. Double-click it
rem (it waits for a key before its window closes), or type angle-sweep at a
rem Command Prompt in this folder.
cd /d "%~dp0"
call lesson-runs.bat :start "%~nx0"
call :sweep
call lesson-runs.bat :end %errorlevel%
exit /b %errorlevel%

:sweep
for %%a in (15 30 45 60 75) do (
  echo 0 0 20 0.01 %%a 0.00116 0.057| dragtrace --no-viewer >NUL 2>NUL
  if errorlevel 1 (
    echo dragtrace failed at %%a degrees
    exit /b 1
  )
  move /y myfile.txt angle-%%a.txt >NUL
)
echo Written: angle-15.txt angle-30.txt angle-45.txt angle-60.txt angle-75.txt
