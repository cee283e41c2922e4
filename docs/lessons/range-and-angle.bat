@echo off
rem Range against angle: one ball launched every 5 degrees from 15 to 75,
rem the range (landing x less start x) with drag (dragtrace) and without
rem (arctrace's exact flight), and the angle of the longest range of each
rem marked with a *.
rem Double-click it (it waits for a key before its window closes), or type
rem range-and-angle at a Command Prompt in this folder.
rem The ranges are the programs' landing points (their --summary, six
rem significant digits) less the start x, worked out in whole numbers of
rem 0.1 mm and shown to 0.1 mm. dragtrace's flight lands up to two time
rem steps early (see README.txt); so does its best angle's range.
rem It stops at the first run that fails, with that run's message and an
rem exit status other than 0. It keeps no files: myfile.txt is the last run's.
setlocal
cd /d "%~dp0"

rem The launch, to edit: start x and y (m), speed (m/s), time step (s),
rem drag coefficient n (kg/m), mass (kg), and the angles (degrees). A tennis
rem ball served at 20 m/s. Numbers with a decimal point: 0.00116.
set "x0=0"
set "y0=0"
set "v0=20"
set "st=0.01"
set "n=0.00116"
set "m=0.057"
set "angles=15 20 25 30 35 40 45 50 55 60 65 70 75"

call lesson-runs.bat :start "%~nx0"
call :lesson
call lesson-runs.bat :end %errorlevel%
exit /b %errorlevel%

:lesson
echo Range against angle: from x0 = %x0% m, y0 = %y0% m at %v0% m/s, n = %n% kg/m, mass %m% kg, time step %st% s
call lesson-runs.bat :units start %x0%
if errorlevel 1 exit /b %errorlevel%
set "best_drag="
set "best_free="
rem One angle after another; a failed run ends the lesson there.
set "angles_left=%angles%"
:next_angle
for /f "tokens=1*" %%a in ("%angles_left%") do (
  set "angle=%%a"
  set "angles_left=%%b"
)
call :fly_both %angle%
if errorlevel 1 exit /b %errorlevel%
if defined angles_left goto next_angle
call lesson-runs.bat :pad head "angle, degrees" 16
call lesson-runs.bat :pad with "with drag, m" 20
echo %head%%with%without drag, m
for %%a in (%angles%) do call :row %%a
echo * the longest range of its column
exit /b 0

rem :fly_both ANGLE: the ranges with and without drag, in units of 0.1 mm,
rem as drag_ANGLE and free_ANGLE; best_drag and best_free the angles of the
rem longest so far.
:fly_both
call lesson-runs.bat :fly dragtrace "%x0% %y0% %v0% %st% %~1 %n% %m%"
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :units drag_%~1 %landed_x%
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :fly arctrace "%x0% %y0% %v0% %st% %~1"
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :units free_%~1 %landed_x%
if errorlevel 1 exit /b %errorlevel%
set /a "drag_%~1-=start, free_%~1-=start"
if not defined best_drag set "best_drag=%~1"
if not defined best_free set "best_free=%~1"
call :longer drag %~1 %best_drag%
call :longer free %~1 %best_free%
exit /b 0

rem :longer drag|free ANGLE BEST: best_drag or best_free becomes ANGLE where
rem its range is longer than BEST's.
:longer
set /a "longer_new=%~1_%~2, longer_old=%~1_%~3"
if %longer_new% GTR %longer_old% set "best_%~1=%~2"
exit /b 0

rem :row ANGLE: the table's row of ANGLE.
:row
set /a "row_drag=drag_%~1, row_free=free_%~1"
call lesson-runs.bat :quotient row_drag %row_drag% 10000 4
call lesson-runs.bat :quotient row_free %row_free% 10000 4
if "%best_drag%"=="%~1" set "row_drag=%row_drag% *"
if "%best_free%"=="%~1" set "row_free=%row_free% *"
call lesson-runs.bat :pad row_angle "%~1" 16
call lesson-runs.bat :pad row_drag "%row_drag%" 20
echo %row_angle%%row_drag%%row_free%
exit /b 0
