@echo off
rem The time step: one drag-free launch flown by dragtrace with time steps of
rem 0.1, 0.05, 0.01 and 0.001 s, each landing point against the exact one,
rem x0 + vx T with T from y0 + vy T - 4.9 T^2 = 0 (arctrace's summary), with
rem the error and the error divided by the time step: halve the step, and
rem the error halves.
rem Double-click it (it waits for a key before its window closes), or type
rem time-step at a Command Prompt in this folder.
rem The landing points are the programs' (their --summary, six significant
rem digits: 0.1 mm for a flight under 100 m); the error is worked out from
rem those digits in whole numbers of 0.1 mm, and so is the error divided by
rem the step, which is as exact as 0.1 mm divided by the step (0.1 m/s for
rem 0.001 s).
rem It stops at the first run that fails, with that run's message and an
rem exit status other than 0. It keeps no files: myfile.txt is the last run's.
setlocal
cd /d "%~dp0"

rem The launch, to edit: start x and y (m), speed (m/s), angle (degrees),
rem mass (kg), and the time steps (s); no drag. A ball thrown at 20 m/s, 45
rem degrees up. Numbers with a decimal point: 0.001.
set "x0=0"
set "y0=0"
set "v0=20"
set "angle=45"
set "m=1"
set "steps=0.1 0.05 0.01 0.001"

call lesson-runs.bat :start "%~nx0"
call :lesson
call lesson-runs.bat :end %errorlevel%
exit /b %errorlevel%

:lesson
echo The time step: from x0 = %x0% m, y0 = %y0% m, %v0% m/s at %angle% degrees, no drag
call lesson-runs.bat :fly arctrace "%x0% %y0% %v0% 0.1 %angle%"
if errorlevel 1 exit /b %errorlevel%
echo exact (arctrace): %summary%
call lesson-runs.bat :units exact %landed_x%
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :pad head "time step, s" 16
call lesson-runs.bat :pad landing "landing x, m" 16
call lesson-runs.bat :pad error "error, m" 12
echo %head%%landing%%error%error / time step, m/s
rem One step after another; a failed run ends the lesson there.
set "steps_left=%steps%"
:next_step
for /f "tokens=1*" %%a in ("%steps_left%") do (
  set "step=%%a"
  set "steps_left=%%b"
)
call :row %step%
if errorlevel 1 exit /b %errorlevel%
if defined steps_left goto next_step
exit /b 0

rem :row STEP: the run with that time step, and its row of the table. The
rem step is counted in micro-seconds, the error in units of 0.1 mm: error /
rem step in m/s is their quotient times 100.
:row
call lesson-runs.bat :fly dragtrace "%x0% %y0% %v0% %~1 %angle% 0 %m%"
if errorlevel 1 exit /b %errorlevel%
set "row_landing=%landed_x%"
call lesson-runs.bat :units row_error %landed_x%
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :units row_step %~1 6
if errorlevel 1 exit /b %errorlevel%
set /a "row_error-=exact"
call lesson-runs.bat :quotient row_per_step %row_error%*100 %row_step% 2
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :quotient row_error %row_error% 10000 4
call lesson-runs.bat :pad row_step "%~1" 16
call lesson-runs.bat :pad row_landing "%row_landing%" 16
call lesson-runs.bat :pad row_error "%row_error%" 12
echo %row_step%%row_landing%%row_error%%row_per_step%
exit /b 0
